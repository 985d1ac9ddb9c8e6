#include "storage/ArchiveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"

namespace fs = std::filesystem;

ArchiveTarget::ArchiveTarget(fs::path target) : target(std::move(target)) {
    zip_error_init(&error);
}

ArchiveTarget::~ArchiveTarget() {
    discard();
    zip_error_fini(&error);
}

zip_source_t* ArchiveTarget::source(zip_error_t* failure) {
    return zip_source_function_create(&ArchiveTarget::call, this, failure);
}

void ArchiveTarget::throwIfFailed() const { failure.throwIfKept(); }

zip_int64_t ArchiveTarget::call(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
    return static_cast<ArchiveTarget*>(self)->answer(data, length, command);
}

// The old archive is never read: a new one replaces it whole.
zip_int64_t ArchiveTarget::answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    try {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_WRITABLE;
            case ZIP_SOURCE_STAT: {
                auto* found = static_cast<zip_stat_t*>(data);
                zip_stat_init(found);
                // Only whether it is there: libzip starts a new archive on
                // ENOENT. A target in a held folder is looked at where a
                // folder that does not answer cannot hold the window's
                // thread (platform/door/HeldCalls.h).
                const bool there = platform::heldCalls::make(target, [target = target] {
                    struct stat entry {};
                    return ::stat(target.c_str(), &entry) == 0;
                });
                if (!there) return failed(ZIP_ER_READ, errno);
                found->size = 0;
                found->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_BEGIN_WRITE:
                begin();
                return 0;
            case ZIP_SOURCE_WRITE:
                platform::writeAt(fd, target, static_cast<long long>(at), data,
                                  static_cast<std::size_t>(length));
                at += length;
                size = std::max(size, at);
                return static_cast<zip_int64_t>(length);
            case ZIP_SOURCE_SEEK_WRITE: {
                const zip_int64_t where =
                    zip_source_seek_compute_offset(at, size, data, length, &error);
                if (where < 0) return -1;
                at = static_cast<zip_uint64_t>(where);
                return 0;
            }
            case ZIP_SOURCE_TELL_WRITE:
                return static_cast<zip_int64_t>(at);
            case ZIP_SOURCE_COMMIT_WRITE:
                commit();
                return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE:
                discard();
                return 0;
            case ZIP_SOURCE_REMOVE:
                platform::deleteFile(target);
                return 0;
            default:  // open, read, seek, tell and close of the old archive; free
                return 0;
        }
    } catch (...) {
        failure.keepCurrent();
        return failed(ZIP_ER_WRITE, failure.error());
    }
}

// A name of the temporary files' pattern no file has, made exclusively; a
// replaced archive keeps its permission bits.
void ArchiveTarget::begin() {
    discard();
    at = size = 0;
    const platform::FileLook old = platform::lookAt(target);
    const bool replaces = old.found();
    const std::string stem = target.string() + ".tmp-" + platform::formatInt(::getpid()) + "-";
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = stem + platform::formatIntPadded(attempt, 6);
        fd = platform::openForWriting(temporary, platform::Opening::CreateNew);
        if (fd < 0 && (errno != EEXIST || attempt == 999999)) {
            temporary.clear();
            platform::failWriting("error writing file: " + target.string(), "open", errno, target);
        }
    }
    if (replaces) platform::changeMode(fd, temporary, static_cast<mode_t>(old.permissions) & 07777);
}

void ArchiveTarget::commit() {
    if (const std::error_code flushed = platform::flushFile(fd, temporary, size))
        platform::failWriting("error writing file: " + target.string(), "fsync", flushed.value(),
                              target);
    const int closing = std::exchange(fd, -1);
    if (platform::closeFile(closing, temporary) != 0)
        platform::failWriting("error writing file: " + target.string(), "close", errno, target);
    if (const std::error_code renamed = platform::renameFile(temporary, target))
        platform::failWriting("error writing file: " + target.string(), "rename", renamed.value(),
                              target);
    temporary.clear();
    // The new name survives a crash only once its folder is flushed: an
    // archive is told saved only then (nothing above keeps what it saved, as
    // a table's reader does, and takes a failure for the older file).
    if (const std::error_code flushed = platform::flushFolder(target.parent_path()))
        platform::failWriting("error writing file: " + target.string(), "fsync", flushed.value(),
                              target);
}

// Under a folder held no more the temporary file is left for the folder's
// next holder.
void ArchiveTarget::discard() noexcept {
    if (fd >= 0) platform::closeFile(std::exchange(fd, -1), temporary);
    if (temporary.empty()) return;
    try {
        platform::deleteFile(temporary);
    } catch (const EHolterError&) {
    }
    temporary.clear();
}

zip_int64_t ArchiveTarget::failed(int code, int system) {
    zip_error_set(&error, code, system);
    return -1;
}

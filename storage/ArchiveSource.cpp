#include "storage/ArchiveSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/WriteChecks.h"
#include "platform/files/FileWrites.h"

namespace fs = std::filesystem;

namespace {

// Within the system's own read-ahead window (128 KiB on an sshfs mount): read
// in order, each piece is then mostly fetched while libzip inflates or
// checks the one before, where a larger piece is fetched whole while the
// reader waits. Still few calls through the door: 16 a megabyte.
constexpr zip_uint64_t kReadAheadBytes = 64 * 1024;

}  // namespace

ArchiveSource::ArchiveSource(fs::path file) : file(std::move(file)) {
    zip_error_init(&error);
    open();
    std::optional<platform::OpenFileLook> found;
    try {
        found = platform::lookAtOpenFile(fd, this->file);
    } catch (...) {
        close();
        throw;
    }
    const int system = errno;
    close();
    if (!found) fail("fstat", system);
    look = *found;
}

ArchiveSource::~ArchiveSource() {
    close();
    zip_error_fini(&error);
}

zip_source_t* ArchiveSource::source(zip_error_t* failed) {
    return zip_source_function_create(&ArchiveSource::call, this, failed);
}

void ArchiveSource::throwIfFailed() const { failure.throwIfKept(); }

zip_int64_t ArchiveSource::call(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
    return static_cast<ArchiveSource*>(self)->answer(data, length, command);
}

// What libzip's own file source answers, read through the door: seekable,
// with the file's size and date, and its mode as the entry's attributes.
zip_int64_t ArchiveSource::answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    try {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_SEEKABLE |
                       ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
            case ZIP_SOURCE_OPEN:
                open();
                return 0;
            case ZIP_SOURCE_READ:
                return read(data, length);
            case ZIP_SOURCE_CLOSE:
                close();
                return 0;
            case ZIP_SOURCE_SEEK: {
                const zip_int64_t where = zip_source_seek_compute_offset(
                    at, static_cast<zip_uint64_t>(look.size), data, length, &error);
                if (where < 0) return -1;
                at = static_cast<zip_uint64_t>(where);
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(at);
            case ZIP_SOURCE_STAT: {
                auto* found = static_cast<zip_stat_t*>(data);
                zip_stat_init(found);
                found->size = static_cast<zip_uint64_t>(look.size);
                found->mtime = look.modified;
                found->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
                auto* attributes = static_cast<zip_file_attributes_t*>(data);
                attributes->valid |=
                    ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
                attributes->host_system = ZIP_OPSYS_UNIX;
                // The DOS read-only bit beside the Unix mode.
                attributes->external_file_attributes =
                    (static_cast<zip_uint32_t>(look.mode) << 16) | ((look.mode & S_IWUSR) ? 0 : 1);
                return 0;
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_FREE:  // its TZipFile owns it
                return 0;
            default:
                zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
        failure.keepCurrent();
        zip_error_set(&error, ZIP_ER_READ, failure.error());
        return -1;
    }
}

void ArchiveSource::open() {
    close();
    fd = platform::openForReading(file);
    if (fd < 0) fail("open", errno);
    at = 0;
}

// At most up to the size of its look, as libzip's file source reads.
zip_int64_t ArchiveSource::read(void* data, zip_uint64_t length) {
    const auto size = static_cast<zip_uint64_t>(look.size);
    const zip_uint64_t wanted = std::min(length, at < size ? size - at : 0);
    if (wanted == 0) return 0;
    if (at < aheadAt || at + wanted > aheadAt + ahead.size()) readAhead(wanted);
    std::copy_n(ahead.begin() + static_cast<std::ptrdiff_t>(at - aheadAt), wanted,
                static_cast<unsigned char*>(data));
    at += wanted;
    furthest = std::max(furthest, at);
    return static_cast<zip_int64_t>(wanted);
}

// The bytes from `at` on, at least `wanted` of them, in one read.
void ArchiveSource::readAhead(zip_uint64_t wanted) {
    const zip_uint64_t count =
        std::min(std::max(wanted, kReadAheadBytes), static_cast<zip_uint64_t>(look.size) - at);
    ahead.resize(static_cast<std::size_t>(count));
    aheadAt = at;
    errno = 0;
    const std::size_t got =
        platform::readAt(fd, file, static_cast<long long>(at), ahead.data(), ahead.size());
    if (got < count) {
        ahead.clear();
        fail("read", errno != 0 ? errno : EIO);
    }
}

// What was read ahead goes too: an archive keeps a source for every file it adds.
void ArchiveSource::close() noexcept {
    if (fd >= 0) platform::closeFile(std::exchange(fd, -1), file);
    ahead = {};
}

// A study file that cannot be opened or read because its drive was pulled
// out is told as the loss of the database folder, not as the file's error.
void ArchiveSource::fail(const char* call, int system) const {
    platform::heldFolders::checkAfterReadFailure(file);
    throw EFileUnreadable("error reading file: " + file.string(), call, system, file.string());
}

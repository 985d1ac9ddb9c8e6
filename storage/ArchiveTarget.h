#pragma once

#include <zip.h>

#include <filesystem>
#include <string>

#include "platform/door/WriteOperation.h"
#include "platform/files/KeptFailure.h"

// Where libzip writes a new archive: a temporary file beside the target
// ("<target>.tmp-<pid>-<n>", as platform/files/AtomicFile.h names its own), written
// through the platform's door (platform/files/FileWrites.h) and renamed over the
// target when the archive is complete and flushed, its folder flushed after
// the rename, so that an archive saved into a
// folder this process holds no more writes nothing there from the loss on.
// A failure (a refusal of the door, a full drive) cannot cross libzip: it is
// kept (platform/files/KeptFailure.h), libzip is told of a write error, and
// TZipFile throws it once libzip returns. Made, used and destroyed on one
// thread.
class ArchiveTarget {
public:
    explicit ArchiveTarget(std::filesystem::path target);
    ~ArchiveTarget();
    ArchiveTarget(const ArchiveTarget&) = delete;
    ArchiveTarget& operator=(const ArchiveTarget&) = delete;

    // A source for zip_open_from_source, which takes it over; this object
    // must outlive the archive.
    zip_source_t* source(zip_error_t* error);
    // Throws what failed (the door's refusal, a system call's error), if
    // anything did.
    void throwIfFailed() const;

private:
    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command);
    void begin();
    void commit();
    void discard() noexcept;
    zip_int64_t failed(int code, int system);

    // One operation from the first write to the removal of what is left, so
    // that a folder out of reach is waited for once (the door's scope).
    platform::heldFolders::WriteOperation operation;
    std::filesystem::path target;
    std::filesystem::path temporary;
    int fd = -1;
    zip_uint64_t at = 0;    // where the next write goes
    zip_uint64_t size = 0;  // bytes written so far
    zip_error_t error{};
    platform::KeptFailure failure;
};

#pragma once

#include <zip.h>

#include <filesystem>
#include <vector>

#include "platform/files/FileReads.h"
#include "platform/files/KeptFailure.h"

// A file libzip reads, read through the platform's door (FileReads.h): an
// archive opened to read, or a file added to a new archive. So a folder
// that stops answering holds up no thread of the window's beyond its
// operation's bound (HeldCalls.h), whatever libzip reads and when. As
// libzip's own file source, it looks at the file once, when it is made (the
// size, date and mode an added entry gets), and holds a descriptor only from
// libzip's open to its close, so that an archive of many files holds one at
// a time. It reads ahead in pieces of 64 KiB, as libzip asks for a few
// kilobytes at a time and each read of a held folder is a call handed to
// another thread. A failure (a refusal of the door, a read error, a file shorter
// than its look) cannot cross libzip: it is kept (platform/files/KeptFailure.h),
// libzip is told of a read error, and TZipFile throws it once libzip
// returns. Made, used and destroyed on one thread; it must outlive every
// libzip source made over it.
class ArchiveSource {
public:
    // Throws ESystemCallError "error reading file: <file>" (call "open" or
    // "fstat", its errno) when the file cannot be looked at, and what the
    // door throws.
    explicit ArchiveSource(std::filesystem::path file);
    ~ArchiveSource();
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    // A new source for libzip, which takes it over (zip_file_add,
    // zip_open_from_source); null with `error` set when it cannot be made.
    zip_source_t* source(zip_error_t* error);
    // Throws what failed, if anything did.
    void throwIfFailed() const;
    // The file's size at its look, and how far into it libzip has read so far.
    zip_uint64_t size() const { return static_cast<zip_uint64_t>(look.size); }
    zip_uint64_t readSoFar() const { return furthest; }

private:
    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command);
    void open();
    zip_int64_t read(void* data, zip_uint64_t length);
    void readAhead(zip_uint64_t wanted);
    void close() noexcept;
    [[noreturn]] void fail(const char* call, int system) const;

    std::filesystem::path file;
    int fd = -1;
    platform::OpenFileLook look;
    zip_uint64_t at = 0;               // where the next read starts
    zip_uint64_t furthest = 0;         // the end of the furthest read
    std::vector<unsigned char> ahead;  // the bytes read from aheadAt on
    zip_uint64_t aheadAt = 0;
    zip_error_t error{};
    platform::KeptFailure failure;
};

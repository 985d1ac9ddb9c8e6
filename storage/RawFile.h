#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files/FilePieces.h"

namespace storage {

// One open binary study file reached by positioned reads and writes, so reads
// and writes follow one another without seeks and a read never disturbs the
// position of a write. Owns the descriptor; movable, not copyable.
//
// Errors are EHolterError with the file classes' texts: "invalid open mode",
// and, as ESystemCallError carrying the errno and the path, "error opening
// file: <path>", "error creating file: <path>", "error writing file: <path>",
// "error reading file: <path>".
// An open, a creation, a write or a cut under a folder this process held and
// holds no more touches nothing and throws platform::EFolderNotHeld
// (WriteChecks.h).
class RawFile {
public:
    // Open mode of the file classes.
    static constexpr int kOpenExisting = 0;  // update an existing file ("rb+")
    static constexpr int kCreate = 1;        // create or empty it ("wb+")

    // A closed file: every read gives zeros, every write fails.
    RawFile() = default;
    // Throws "invalid open mode" for any mode but the two above (before the
    // file is touched), "error opening file: <path>" or "error creating
    // file: <path>".
    RawFile(const std::string& path, int mode);
    ~RawFile();

    RawFile(RawFile&& other) noexcept;
    RawFile& operator=(RawFile&& other) noexcept;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Bytes in the file now; 0 when closed or when it cannot be asked.
    long long size() const;
    // Reads up to n bytes from offset and returns how many the file held;
    // the rest of the n bytes of out are set to zero. A read that fails (a
    // file system's error, no end of the file) throws "error reading file:
    // <path>" (platform::readAt): the file is not shorter. A read that its held
    // folder does not answer within the bound (platform/door/HeldCalls.h) throws
    // the refusal (platform::EFolderRefused), and so does size(), wherever
    // they are asked: zeros read there are no data of the file, and a reader
    // that keeps what it read must never keep them. The window's reads of a
    // held folder cross to the door's thread a piece at a time
    // (platform/files/FilePieces.h).
    std::size_t readAt(long long offset, void* out, std::size_t n) const;
    // The whole file as it is now.
    std::vector<unsigned char> readAll() const;
    // Writes all n bytes at offset or throws "error writing file: <path>"
    // (some of them may have been written).
    void writeAt(long long offset, const void* data, std::size_t n);
    // Cuts or extends the file to `length` bytes; false when that failed.
    bool resize(long long length);
    // Flushes to the disk what this object wrote or cut since its last
    // flush, written out piece by piece up to the end of the last write
    // (platform::flushFile); nothing when it changed nothing. Throws "error
    // writing file: <path>" when a step of the flush fails.
    void flush();

private:
    void close() noexcept;

    int fd = -1;
    std::string path;
    mutable platform::FilePieces pieces;
    // Whether the file changed since the last flush, and the end of the
    // furthest write since.
    bool changed = false;
    long long writtenTo = 0;
};

}  // namespace storage

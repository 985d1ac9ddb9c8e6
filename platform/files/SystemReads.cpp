/*
 * Reads a stretch of an open file with repeated pread calls and returns the count with any error,
 * leaving it to bytesReadOrThrown to turn an error into an exception. ReadIntoBytes wraps the same
 * read as a callable that shares ownership of its target.
 */
#include "platform/files/SystemReads.h"

#include <unistd.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/door/WriteChecks.h"

namespace platform {

ReadGot readFromFile(int fd, long long offset, void* into, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(into);
    ReadGot got;
    while (fd >= 0 && offset >= 0 && got.bytes < count) {
        const ssize_t read = ::pread(fd, bytes + got.bytes, count - got.bytes,
                                     static_cast<off_t>(offset) + static_cast<off_t>(got.bytes));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) got.error = errno != 0 ? errno : EIO;
        // 0 is the end of the file; a failure stops here too, keeping the bytes read before it.
        if (read <= 0) break;
        // If 60 of 100 bytes came, the next call asks for 40 at offset + 60.
        got.bytes += static_cast<std::size_t>(read);
    }
    return got;
}

// A read that failed because its drive was pulled out is told as the loss.
std::size_t bytesReadOrThrown(const ReadGot& got, const std::filesystem::path& path) {
    if (got.error != 0) {
        heldFolders::checkAfterReadFailure(path);
        throw EFileUnreadable("error reading file: " + path.string(), "pread", got.error,
                              path.string());
    }
    return got.bytes;
}

ReadGot ReadIntoBytes::operator()() const {
    return readFromFile(fd, offset, bytes->data() + at, size);
}

}  // namespace platform

#include "storage/RawFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/HeldFolders.h"

namespace storage {

RawFile::RawFile(const std::string& path, int mode) : path(path) {
    if (mode != kOpenExisting && mode != kCreate) throw EHolterError("invalid open mode");
    if (mode == kCreate) platform::heldFolders::checkBeforeWriting(path);
    // 0666 before the umask, as fopen creates files.
    const int flags = mode == kCreate ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ESystemCallError(
            (mode == kCreate ? "error creating file: " : "error opening file: ") + path, "open",
            errno, path);
}

RawFile::~RawFile() { close(); }

RawFile::RawFile(RawFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
    if (this != &other) {
        close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
    }
    return *this;
}

void RawFile::close() noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

long long RawFile::size() const {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return 0;
    return static_cast<long long>(info.st_size);
}

std::size_t RawFile::readAt(long long offset, void* out, std::size_t n) const {
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (fd >= 0 && offset >= 0 && done < n) {
        const ssize_t got = ::pread(fd, bytes + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // memset must not see the null buffer of an empty vector, even for 0 bytes.
    if (done < n) std::memset(bytes + done, 0, n - done);
    return done;
}

std::vector<unsigned char> RawFile::readAll() const {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size()));
    bytes.resize(readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

void RawFile::writeAt(long long offset, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (fd < 0 || offset < 0) failWriting(EBADF);
    // Chunk by chunk, each only while the folder is still held: a program
    // stopped in the middle of a long write writes nothing more on resuming
    // once another has taken its folder.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::size_t done = 0;
    while (done < n) {
        platform::heldFolders::checkBeforeWriting(path);
        const ssize_t put = ::pwrite(fd, bytes + done, std::min(n - done, kChunk),
                                     static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        // A write that puts nothing without an error is a full drive's.
        if (put <= 0) failWriting(put < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void RawFile::failWriting(int error) const {
    throw ESystemCallError("error writing file: " + path, "write", error, path);
}

bool RawFile::resize(long long length) {
    if (fd >= 0) platform::heldFolders::checkBeforeWriting(path);
    return fd >= 0 && length >= 0 && ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

}  // namespace storage

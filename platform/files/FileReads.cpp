#include "platform/files/FileReads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/HeldFileBuffer.h"
#include "platform/files/HeldFileStream.h"
#include "platform/files/ReadAhead.h"

namespace platform {

namespace {

// What a read of many calls gave: the bytes read, and the error of a call
// that failed on the way (0 for none: a read cut short by the file's end).
struct Got {
    std::size_t bytes = 0;
    int error = 0;
};

// Up to `count` bytes at `offset` (pread, again after an interruption, until
// the end of the file). A call that fails ends the read with its error: a
// file system that answers an error (EIO, a share's ENOTCONN or ESTALE)
// holds bytes there all the same, so what was read is no file's end.
Got readAll(int fd, long long offset, void* into, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(into);
    Got got;
    while (fd >= 0 && offset >= 0 && got.bytes < count) {
        const ssize_t read = ::pread(fd, bytes + got.bytes, count - got.bytes,
                                     static_cast<off_t>(offset) + static_cast<off_t>(got.bytes));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) got.error = errno != 0 ? errno : EIO;
        if (read <= 0) break;
        got.bytes += static_cast<std::size_t>(read);
    }
    return got;
}

// The bytes read, or the read's failure thrown.
// A read that failed because its drive was pulled out is told as the loss.
std::size_t bytesOf(const Got& got, const std::filesystem::path& path) {
    if (got.error != 0) {
        heldFolders::checkAfterReadFailure(path);
        throw EFileUnreadable("error reading file: " + path.string(), "pread", got.error,
                              path.string());
    }
    return got.bytes;
}

// The calls of a C stream over a HeldFileBuffer (fopencookie). A C stream
// throws nothing: what the buffer throws (a refusal) is the stream's error.
ssize_t readCookie(void* cookie, char* out, std::size_t size) {
    try {
        return static_cast<HeldFileBuffer*>(cookie)->sgetn(out, static_cast<std::streamsize>(size));
    } catch (const ESystemCallError& failure) {
        errno = failure.error();
        return -1;
    } catch (...) {
        errno = EIO;
        return -1;
    }
}

int seekCookie(void* cookie, off64_t* offset, int whence) {
    const std::ios_base::seekdir from = whence == SEEK_SET   ? std::ios_base::beg
                                        : whence == SEEK_CUR ? std::ios_base::cur
                                                             : std::ios_base::end;
    try {
        const auto at = static_cast<HeldFileBuffer*>(cookie)->pubseekoff(*offset, from);
        if (at == std::streampos(std::streamoff(-1))) {
            errno = EINVAL;
            return -1;
        }
        *offset = at;
        return 0;
    } catch (...) {
        errno = EIO;
        return -1;
    }
}

int closeCookie(void* cookie) {
    delete static_cast<HeldFileBuffer*>(cookie);
    return 0;
}

// A descriptor closed on every way out of a read.
class ReadingDescriptor {
public:
    explicit ReadingDescriptor(int fd) : fd(fd) {}
    ~ReadingDescriptor() { ::close(fd); }
    ReadingDescriptor(const ReadingDescriptor&) = delete;
    ReadingDescriptor& operator=(const ReadingDescriptor&) = delete;

private:
    int fd;
};

// readEntireFile made here. Each call's error is taken as it fails: a
// later call may set errno again.
std::optional<std::string> readWhole(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    const auto failed = [&path](const char* call, int error) {
        return EFileUnreadable("error reading file: " + path.string(), call,
                               error != 0 ? error : EIO, path.string());
    };
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    if (fd < 0) throw failed("open", errno);
    const ReadingDescriptor closing(fd);
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw failed("read", EFBIG);
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw failed("read", errno);
        if (got == 0) return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        // The file grew past its size at the look, or told none.
        if (bytes.size() > maxBytes) throw failed("read", EFBIG);
    }
}

// The door's thread reads on `size` bytes from `offset` into `ahead`.
std::function<void()> readingOn(int fd, const std::filesystem::path& path, long long offset,
                                const std::shared_ptr<ReadAhead>& ahead, std::size_t size) {
    return [fd, path, offset, ahead, size] { ahead->readOn(fd, path, offset, size); };
}

}  // namespace

std::unique_ptr<std::istream> openInputFile(const std::filesystem::path& path) {
    if (!heldCalls::routed(path)) return std::make_unique<std::ifstream>(path, std::ios::binary);
    return std::make_unique<HeldFileStream>(path);
}

std::optional<std::string> readEntireFile(const std::filesystem::path& path,
                                          std::uintmax_t maxBytes) {
    return heldCalls::make(path, [path, maxBytes] { return readWhole(path, maxBytes); });
}

void InputStreamCloser::operator()(std::FILE* stream) const { std::fclose(stream); }

// A C stream reads through its descriptor on whatever thread reads it: one
// under a held folder asked for by the window's thread reads through the
// door instead, by the calls of a HeldFileBuffer.
InputStream openInputStream(const std::filesystem::path& path) {
    if (!heldCalls::routed(path)) return InputStream(std::fopen(path.c_str(), "rb"));
    auto buffer = std::make_unique<HeldFileBuffer>(path);
    if (!buffer->isOpen()) return InputStream();
    std::FILE* stream =
        fopencookie(buffer.get(), "rb", {readCookie, nullptr, seekCookie, closeCookie});
    if (stream != nullptr) buffer.release();
    return InputStream(stream);
}

int openForReading(const std::filesystem::path& path) {
    return heldCalls::makeOpening(path,
                                  [path] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

std::size_t readAt(int fd, const std::filesystem::path& path, long long offset, void* out,
                   std::size_t size) {
    if (!heldCalls::routed(path)) return bytesOf(readAll(fd, offset, out, size), path);
    if (heldFolders::readsFromMemory(path))
        if (const std::optional<std::size_t> got = readFromMemory(fd, offset, out, size))
            return *got;
    const auto bytes = std::make_shared<ReadBytes>();
    const std::size_t done = readInto(fd, path, offset, size, bytes, 0);
    std::copy_n(bytes->begin(), done, static_cast<char*>(out));
    return done;
}

std::size_t readInto(int fd, const std::filesystem::path& path, long long offset, std::size_t size,
                     const std::shared_ptr<ReadBytes>& bytes, std::size_t at,
                     const std::shared_ptr<ReadAhead>& ahead, std::size_t readOn) {
    if (bytes->size() < at + size) bytes->resize(at + size);
    // What was read on is taken here: a step given all its bytes does not
    // cross, and the next stretch is read on while the caller works (a wake
    // of the door's thread and one back cost more than the read itself).
    // The rest of one cut short by the file's end is read there; a read on
    // still in progress is taken there once it is done.
    const std::size_t taken = ahead ? ahead->take(offset, *bytes, at, size) : 0;
    if (taken == size && size > 0) {
        if (readOn > 0)
            heldCalls::goOn(
                path, readingOn(fd, path, offset + static_cast<long long>(size), ahead, readOn));
        return size;
    }
    const auto read = [fd, offset, size, bytes, at, ahead, taken] {
        const std::size_t first =
            taken > 0 ? taken : (ahead ? ahead->take(offset, *bytes, at, size) : 0);
        Got got = readAll(fd, offset + static_cast<long long>(first), bytes->data() + at + first,
                          size - first);
        got.bytes += first;
        return got;
    };
    if (!ahead || readOn == 0) return bytesOf(heldCalls::make(path, read), path);
    return bytesOf(
        heldCalls::makeAndGoOn(
            path, read, readingOn(fd, path, offset + static_cast<long long>(size), ahead, readOn)),
        path);
}

// A read cut short by a byte that is not in memory gives some bytes; the
// next one then answers EAGAIN, where one at the file's end gives none.
// Kernels 5.9 and 5.10 answer none before the end too where a byte is not
// in memory: none before the size the file has is taken so (a look at an
// open file's size waits for no disk), once a read meets what seems its
// end.
std::optional<std::size_t> readFromMemory(int fd, long long offset, void* out, std::size_t size) {
    auto* bytes = static_cast<char*>(out);
    std::size_t done = 0;
    while (fd >= 0 && offset >= 0 && done < size) {
        iovec into{bytes + done, size - done};
        const auto from = static_cast<off_t>(offset) + static_cast<off_t>(done);
        const ssize_t got = ::preadv2(fd, &into, 1, from, RWF_NOWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) {
            struct stat info {};
            if (::fstat(fd, &info) != 0 || from < info.st_size) return std::nullopt;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::optional<OpenFileLook> lookAtOpenFile(int fd, const std::filesystem::path& path) {
    return heldCalls::make(path, [fd]() -> std::optional<OpenFileLook> {
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
        return OpenFileLook{static_cast<long long>(info.st_size), info.st_mode, info.st_mtime};
    });
}

}  // namespace platform

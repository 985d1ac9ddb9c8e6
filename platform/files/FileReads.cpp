#include "platform/files/FileReads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/DoorReads.h"
#include "platform/files/HeldFileBuffer.h"
#include "platform/files/HeldFileStream.h"
#include "platform/files/SystemReads.h"

namespace platform {

namespace {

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

}  // namespace

std::unique_ptr<std::istream> openInputFile(const std::filesystem::path& path) {
    if (!heldCalls::routed(path)) return std::make_unique<std::ifstream>(path, std::ios::binary);
    return std::make_unique<HeldFileStream>(path);
}

bool readFailed(const std::istream& in) {
    if (const auto* held = dynamic_cast<const HeldFileStream*>(&in); held && in.bad())
        held->throwRefusal();
    return in.bad();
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

std::size_t readAt(int fd, const std::filesystem::path& path, long long offset, void* out,
                   std::size_t size) {
    if (!heldCalls::routed(path))
        return bytesReadOrThrown(readFromFile(fd, offset, out, size), path);
    return readRouted(fd, path, offset, out, size, heldFolders::readsFromMemory(path));
}

}  // namespace platform

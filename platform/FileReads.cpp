#include "platform/FileReads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/HeldCalls.h"

namespace platform {

// A file under a held folder, read for the window's thread, is read whole
// elsewhere (HeldCalls.h) and given as a stream of its bytes.
std::unique_ptr<std::istream> openInputFile(const std::filesystem::path& path) {
    if (!heldCalls::routed(path)) return std::make_unique<std::ifstream>(path, std::ios::binary);
    auto read = std::make_unique<std::istringstream>();
    if (std::optional<std::string> bytes = readEntireFile(path))
        read->str(std::move(*bytes));
    else
        read->setstate(std::ios::failbit);
    return read;
}

std::optional<std::string> readEntireFile(const std::filesystem::path& path) {
    return heldCalls::make(path, [path]() -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    });
}

void InputStreamCloser::operator()(std::FILE* stream) const { std::fclose(stream); }

// A C stream reads through its descriptor on whatever thread reads it: one
// under a held folder asked for by the window's thread is opened on the
// bytes read elsewhere (HeldCalls.h).
InputStream openInputStream(const std::filesystem::path& path) {
    if (!heldCalls::routed(path)) return InputStream(std::fopen(path.c_str(), "rb"));
    std::optional<std::string> bytes = readEntireFile(path);
    if (!bytes) return InputStream();
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) return InputStream();
    std::fwrite(bytes->data(), 1, bytes->size(), stream);
    std::rewind(stream);
    return InputStream(stream);
}

int openForReading(const std::filesystem::path& path) {
    return heldCalls::makeOpening(path,
                                  [path] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

std::size_t readAt(int fd, const std::filesystem::path& path, long long offset, void* out,
                   std::size_t size) {
    const auto readAll = [fd, offset](void* into, std::size_t count) {
        auto* bytes = static_cast<unsigned char*>(into);
        std::size_t done = 0;
        while (fd >= 0 && offset >= 0 && done < count) {
            const ssize_t got =
                ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    };
    if (!heldCalls::routed(path)) return readAll(out, size);
    // Into bytes of the call's own: it may outlive its caller.
    const auto [done, bytes] = heldCalls::make(path, [readAll, size] {
        std::vector<unsigned char> read(size);
        const std::size_t count = readAll(read.data(), size);
        return std::make_pair(count, std::move(read));
    });
    std::copy_n(bytes.begin(), done, static_cast<unsigned char*>(out));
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

#include "platform/files/MemoryReads.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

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

}  // namespace platform

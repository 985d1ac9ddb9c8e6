/*
 * Opens a file to read and asks its size, mode and change time, handing each system call to
 * heldCalls as a callable.
 */
#include "platform/files/OpenFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/door/HeldCalls.h"

namespace platform {

int openForReading(const std::filesystem::path& path) {
    return heldCalls::makeOpening(path,
                                  [path] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

std::optional<OpenFileLook> lookAtOpenFile(int fd, const std::filesystem::path& path) {
    return heldCalls::make(path, [fd]() -> std::optional<OpenFileLook> {
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
        return OpenFileLook{static_cast<long long>(info.st_size), info.st_mode, info.st_mtime};
    });
}

}  // namespace platform

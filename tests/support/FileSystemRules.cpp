#include "tests/support/FileSystemRules.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

FileSystemRules& rulesInForce() {
    static FileSystemRules rules;
    return rules;
}

}  // namespace

ScopedFileSystemRules::ScopedFileSystemRules(FileSystemRules rules) : before(rulesInForce()) {
    rulesInForce() = rules;
}

ScopedFileSystemRules::~ScopedFileSystemRules() { rulesInForce() = before; }

extern "C" int flock(int fd, int operation) noexcept {
    const LockRule rule = rulesInForce().locks;
    if (rule == LockRule::Refused) {
        errno = ENOLCK;
        return -1;
    }
    if (rule == LockRule::Nfs && (operation & LOCK_EX) != 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace {

// The new name as a file of its own with the same bytes, made exclusively.
int linkAsNewFile(int fromFolder, const char* from, int toFolder, const char* to) {
    const int source =
        static_cast<int>(::syscall(SYS_openat, fromFolder, from, O_RDONLY | O_CLOEXEC, 0));
    if (source < 0) return -1;
    const int target = static_cast<int>(
        ::syscall(SYS_openat, toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target < 0) {
        const int error = errno;
        ::close(source);
        errno = error;
        return -1;
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(source, buffer, sizeof buffer)) > 0)
        if (::write(target, buffer, static_cast<std::size_t>(count)) != count) break;
    ::close(source);
    ::close(target);
    return 0;
}

}  // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    const FileSystemRules& rules = rulesInForce();
    if (rules.links == LinkRule::Refused) {
        errno = EPERM;
        return -1;
    }
    if (rules.links == LinkRule::NewFile) return linkAsNewFile(fromFolder, from, toFolder, to);
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    if (!rulesInForce().permissionBits) {
        errno = ENOSYS;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

extern "C" int fsync(int fd) {
    if (rulesInForce().fsyncError != 0) {
        errno = rulesInForce().fsyncError;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int positionedWriteError() { return rulesInForce().pwriteError; }

extern "C" int link(const char* from, const char* to) noexcept {
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    if (rulesInForce().mkdirError != 0) {
        errno = rulesInForce().mkdirError;
        return -1;
    }
    const std::uintmax_t needs = rulesInForce().mkdirNeedsBytes;
    if (needs > 0) {
        std::string parent(path);
        const auto slash = parent.rfind('/');
        parent =
            slash == std::string::npos ? "." : parent.substr(0, std::max<std::size_t>(slash, 1));
        struct statvfs disk {};
        if (::statvfs(parent.c_str(), &disk) == 0 &&
            static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize < needs) {
            errno = ENOSPC;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

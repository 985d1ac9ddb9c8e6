#include "tests/support/FileSystemRules.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    if (!rulesInForce().hardLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) noexcept {
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

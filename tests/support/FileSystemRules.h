#pragma once

// Makes this process see its files as some disks keep them, for the code
// under test and for every child it forks afterwards: hard links refused as
// FAT and exFAT refuse them (EPERM), and flock refused (ENOLCK, a mount
// without locks) or bound as NFS binds it (an exclusive lock refused with
// EBADF on a descriptor open for reading only). The test program's own
// link(), linkat() and flock() stand in for the C library's and keep to the
// rules in force; outside a scope they do what the kernel does.
enum class LockRule { Kernel, Refused, Nfs };

struct FileSystemRules {
    bool hardLinks = true;
    LockRule locks = LockRule::Kernel;
};

class ScopedFileSystemRules {
public:
    explicit ScopedFileSystemRules(FileSystemRules rules);
    ~ScopedFileSystemRules();
    ScopedFileSystemRules(const ScopedFileSystemRules&) = delete;
    ScopedFileSystemRules& operator=(const ScopedFileSystemRules&) = delete;

private:
    FileSystemRules before;
};

/*
 * Recognises writes to one file by its device and inode, which the constructor stores in globals
 * for countWriteCall to compare; a descriptor that fstat fails on is not counted.
 */
#include "tests/support/FileWriteCalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<bool> watching{false};
dev_t watchedDevice = 0;
ino_t watchedInode = 0;
std::atomic<long long> calls{0};

}  // namespace

void countWriteCall(int fd) {
    if (!watching) return;
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_dev == watchedDevice && status.st_ino == watchedInode)
        ++calls;
}

FileWriteCalls::FileWriteCalls(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) throw std::runtime_error("no file to watch: " + path);
    watchedDevice = status.st_dev;
    watchedInode = status.st_ino;
    calls = 0;
    // Set last, so that a thread that sees it true also sees the new device, inode and zeroed
    // count.
    watching = true;
}

FileWriteCalls::~FileWriteCalls() { watching = false; }

long long FileWriteCalls::count() const { return calls; }

#include "tests/support/FileWriteCalls.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "tests/support/FileSystemRules.h"

namespace {

std::atomic<bool> watching{false};
dev_t watchedDevice = 0;
ino_t watchedInode = 0;
std::atomic<long long> calls{0};

void countIfWatched(int fd) {
    if (!watching) return;
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_dev == watchedDevice && status.st_ino == watchedInode)
        ++calls;
}

// A write the file-system rules in force refuse, errno set.
bool refusedByTheRules() {
    const int error = positionedWriteError();
    if (error != 0) errno = error;
    return error != 0;
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// These take the C library's place in the test program (and a sanitizer
// runtime's, which only checks the buffer before calling the library), and
// keep to the file-system rules in force (a full drive refuses the write).
extern "C" ssize_t pwrite(int fd, const void* data, size_t n, off_t offset) {
    using Call = ssize_t (*)(int, const void*, size_t, off_t);
    static const Call library = next<Call>("pwrite");
    countIfWatched(fd);
    if (refusedByTheRules()) return -1;
    return library(fd, data, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t n, off64_t offset) {
    using Call = ssize_t (*)(int, const void*, size_t, off64_t);
    static const Call library = next<Call>("pwrite64");
    countIfWatched(fd);
    if (refusedByTheRules()) return -1;
    return library(fd, data, n, offset);
}

FileWriteCalls::FileWriteCalls(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) throw std::runtime_error("no file to watch: " + path);
    watchedDevice = status.st_dev;
    watchedInode = status.st_ino;
    calls = 0;
    watching = true;
}

FileWriteCalls::~FileWriteCalls() { watching = false; }

long long FileWriteCalls::count() const { return calls; }

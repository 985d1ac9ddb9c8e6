#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "platform/Errors.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

struct Held {
    int fd = -1;
    int depth = 0;
};

using Identity = std::pair<unsigned long long, unsigned long long>;

// A second flock on another descriptor of the same folder would wait for
// the first forever, so the process keeps one per folder.
std::map<Identity, Held>& lockedFolders() {
    static std::map<Identity, Held> held;
    return held;
}

// Folders whose file system refused the lock, told once each.
void warnUnlocked(const Identity& identity, const std::filesystem::path& folder, int error) {
    static std::set<Identity> told;
    if (!told.insert(identity).second) return;
    logWarning("platform", "folder not locked, the file system refuses flock (" +
                               std::string(std::strerror(error)) + "): " + folder.string());
}

// 0 when locked, else the error by which the file system refuses the lock.
// Throws when another program keeps it past the limit.
int lockWithin(int fd, const std::filesystem::path& folder, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= deadline)
            throw EHolterError("folder in use by another program: " + folder.string());
        std::this_thread::sleep_for(kRetryPause);
    }
    return 0;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds waitLimit) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    ::fstat(fd, &info);
    key = {info.st_dev, info.st_ino};
    Held& entry = lockedFolders()[key];
    held = true;
    if (entry.depth++ > 0) {
        ::close(fd);
        return;
    }
    entry.fd = fd;
    try {
        const int refused = lockWithin(fd, folder, waitLimit);
        if (refused != 0) warnUnlocked(key, folder, refused);
    } catch (...) {
        release();
        throw;
    }
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (!held) return;
    held = false;
    auto found = lockedFolders().find(key);
    if (--found->second.depth > 0) return;
    ::close(found->second.fd);
    lockedFolders().erase(found);
}

}  // namespace platform

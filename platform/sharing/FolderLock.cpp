#include "platform/sharing/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/FolderWaits.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/WriteOperation.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

struct Held {
    std::filesystem::path folder;  // as it was opened, for the door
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

// The folder opened and who it is; its descriptor first, so that one
// opened after the call was abandoned is closed by the door.
using Opened = std::pair<int, Identity>;

Opened openFolder(const std::filesystem::path& folder) {
    return heldCalls::makeOpening(folder, [folder] {
        Opened opened{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), {}};
        struct stat info {};
        if (opened.first >= 0 && ::fstat(opened.first, &info) == 0)
            opened.second = {info.st_dev, info.st_ino};
        return opened;
    });
}

// 0 when locked, EWOULDBLOCK while another program keeps it, else the error
// by which the file system refuses the lock. Never waits for the lock: a
// try that the folder does not answer is all the door waits for.
int tryLock(const std::filesystem::path& folder, int fd) {
    return heldCalls::make(folder, [fd] {
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            if (errno != EINTR) return errno;
        return 0;
    });
}

// 0 when locked, else the error by which the file system refuses the lock.
// Throws when another program keeps it past the limit, or past what the
// operation's bound leaves: the pauses between the tries are its waits
// (heldFolders::pauseBeforeTrying), told to the window as the folder in use
// by another program.
int lockWithin(int fd, const std::filesystem::path& folder, std::chrono::milliseconds limit) {
    const heldFolders::WriteOperation waiting;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int refused = tryLock(folder, fd);
        if (refused != EWOULDBLOCK) return refused;
        if (std::chrono::steady_clock::now() >= deadline ||
            !heldFolders::pauseBeforeTrying(folder, kRetryPause))
            throw EHolterError(fillPrintfTemplate(
                translate("La carpeta\n%s\nestá en uso por otro programa. Vuelva a intentarlo "
                          "cuando ese programa termine."),
                {folder.string()}));
    }
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds waitLimit) {
    const auto [fd, identity] = openFolder(folder);
    if (fd < 0) return;
    key = identity;
    Held& entry = lockedFolders()[key];
    held = true;
    if (entry.depth++ > 0) {
        heldCalls::close(folder, fd);
        return;
    }
    entry.folder = folder;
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
    heldCalls::close(found->second.folder, found->second.fd);
    lockedFolders().erase(found);
}

}  // namespace platform

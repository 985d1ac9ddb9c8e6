#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace platform {
namespace {

struct Held {
    int fd = -1;
    int depth = 0;
};

// A second flock on another descriptor of the same folder would wait for
// the first forever, so the process keeps one per folder.
std::map<std::string, Held>& heldFolders() {
    static std::map<std::string, Held> held;
    return held;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : key(folder.lexically_normal()) {
    Held& held = heldFolders()[key];
    if (held.depth++ > 0) return;
    held.fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held.fd < 0) return;
    while (::flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    auto found = heldFolders().find(key);
    if (--found->second.depth > 0) return;
    if (found->second.fd >= 0) ::close(found->second.fd);
    heldFolders().erase(found);
}

}  // namespace platform

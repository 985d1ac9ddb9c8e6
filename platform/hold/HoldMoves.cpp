#include "platform/hold/HoldMoves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/Log.h"
#include "platform/hold/HoldSteps.h"

namespace platform::holdMoves {

bool putBack(const std::filesystem::path& moved, const std::filesystem::path& name) {
    if (::link(moved.c_str(), name.c_str()) == 0) {
        ::unlink(moved.c_str());
        return true;
    }
    if (errno != EEXIST) {
        if (::renameat2(AT_FDCWD, moved.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        struct stat entry {};
        if (errno != EEXIST && ::lstat(name.c_str(), &entry) != 0 && errno == ENOENT &&
            ::rename(moved.c_str(), name.c_str()) == 0)
            return true;
    }
    struct stat entry {};
    const bool kept = ::lstat(moved.c_str(), &entry) == 0;
    logWarning("platform",
               "another program took the name " + name.string() +
                   " while a file moved from it was put back; " +
                   (kept ? "kept as " + moved.string() : "another program has removed it since"));
    return false;
}

// Where the file meant is locked nothing else can take the name; without
// locks the check after the move keeps a program held up before it from
// removing another's hold.
bool removeIfMeant(const std::filesystem::path& name, const std::filesystem::path& moved,
                   const std::function<bool(const std::filesystem::path&)>& isMeant) {
    if (::rename(name.c_str(), moved.c_str()) != 0) return false;
    holdSteps::reach("moved");
    if (isMeant(moved)) {
        ::unlink(moved.c_str());
        return true;
    }
    putBack(moved, name);
    return false;
}

}  // namespace platform::holdMoves

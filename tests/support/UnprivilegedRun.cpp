/*
 * Forks, drops root in the child and carries the body's result back as the exit status, 0 for
 * true.
 */
#include "tests/support/UnprivilegedRun.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"

namespace {

constexpr uid_t kNobody = 65534;

bool becomeNobody(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return true;
    // lchown changes a symbolic link itself, never the file it points to, which may lie outside
    // the folder.
    if (::lchown(folder.c_str(), kNobody, kNobody) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    }
    // The user goes last: once it is no longer root, the process may not change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace

bool runUnprivileged(const std::filesystem::path& folder, const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        bool passed = false;
        // An exception leaving this branch would let the child run on as a second copy of the test
        // program.
        try {
            passed = becomeNobody(folder) && body();
        } catch (...) {
            passed = false;
        }
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    if (!waitForChild(child, status)) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

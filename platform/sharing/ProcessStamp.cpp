#include "platform/sharing/ProcessStamp.h"

#include <unistd.h>

#include <climits>
#include <sstream>

#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"

namespace platform {
namespace {

constexpr int kFieldsAfterName = 20;  // "state" (field 3) to "starttime" (field 22)

// Field 22 of /proc/<pid>/stat; empty when the process does not exist (or
// this user may not see it), and when it has ended and only waits for its
// parent to collect its exit status (state Z or X): it runs no more, and
// holds no file or lock. The name in field 2 may hold spaces and
// parentheses, so the fields are counted after its last ')'.
std::string startTimeOf(int pid) {
    const std::string stat = firstLineOf("/proc/" + formatInt(pid) + "/stat");
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < kFieldsAfterName; ++i) {
        if (!(fields >> field)) return {};
        if (i == 0 && (field == "Z" || field == "X")) return {};
    }
    return field;
}

std::string stampOf(int pid) {
    const std::string start = startTimeOf(pid);
    if (start.empty()) return {};
    return formatInt(pid) + " " + start + " " + firstLineOf("/proc/sys/kernel/random/boot_id");
}

std::string systemHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// A variable handed out as a constant: the program never changes it, and a
// test process counts as another computer by writing it
// (tests/support/ActingComputer.h).
Computer& ownComputer() {
    static Computer computer{systemHostName(), firstLineOf("/etc/machine-id")};
    return computer;
}

}  // namespace

const Computer& thisComputer() { return ownComputer(); }

bool isThisComputer(const Computer& computer) {
    const Computer& own = ownComputer();
    if (computer.host.empty() || computer.host != own.host) return false;
    return computer.machine.empty() || own.machine.empty() || computer.machine == own.machine;
}

std::string currentProcessStamp() { return stampOf(::getpid()); }

bool isRunningProcessStamp(std::string_view stamp) {
    const std::string text(stamp);
    const int pid = leadingInt(text);
    if (pid <= 0) return false;
    const std::string running = stampOf(pid);
    return !running.empty() && running == text;
}

}  // namespace platform

#include "platform/hold/HoldOwner.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Folders.h"
#include "platform/ProcessStamp.h"

namespace platform {
namespace {

std::string systemHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// This computer's host name and machine id, read once: they do not change
// while the program runs.
struct Computer {
    std::string host = systemHostName();
    std::string machine = firstLineOf("/etc/machine-id");
};

Computer& thisComputer() {
    static Computer computer;
    return computer;
}

std::string userName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

}  // namespace

std::string HoldOwner::text() const {
    return "stamp=" + stamp + "\nhost=" + host + "\nmachine=" + machine + "\nuser=" + user +
           "\nsince=" + std::to_string(since) + "\n";
}

std::optional<HoldOwner> HoldOwner::parse(std::string_view text) {
    HoldOwner owner;
    bool dated = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        if (key == "stamp") owner.stamp = value;
        if (key == "host") owner.host = value;
        if (key == "machine") owner.machine = value;
        if (key == "user") owner.user = value;
        if (key == "since") {
            const char* last = value.data() + value.size();
            const auto read = std::from_chars(value.data(), last, owner.since);
            dated = read.ec == std::errc() && read.ptr == last && owner.since > 0;
        }
    }
    if (owner.stamp.empty() || owner.host.empty() || !dated) return std::nullopt;
    return owner;
}

HoldOwner HoldOwner::ofThisProcess() {
    HoldOwner owner;
    owner.stamp = currentProcessStamp();
    owner.host = thisComputer().host;
    owner.machine = thisComputer().machine;
    owner.user = userName();
    owner.since = static_cast<long long>(std::time(nullptr));
    return owner;
}

void HoldOwner::actAsComputer(std::string host, std::string machine) {
    thisComputer() = Computer{std::move(host), std::move(machine)};
}

bool HoldOwner::onThisMachine() const {
    if (host.empty() || host != thisComputer().host) return false;
    const std::string& thisMachine = thisComputer().machine;
    return machine.empty() || thisMachine.empty() || machine == thisMachine;
}

bool HoldOwner::endedHere() const { return onThisMachine() && !isRunningProcessStamp(stamp); }

double HoldOwner::sinceLocal() const { return localDateTime(static_cast<std::time_t>(since)); }

}  // namespace platform

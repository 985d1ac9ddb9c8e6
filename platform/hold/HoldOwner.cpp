/*
 * Turns the owner of a hold or mark into key=value text and back. ofThisProcess gathers the
 * fields, text writes them, and parse takes them back only from a text that ends in a complete
 * since line. renewalOffset builds the text again to find the count, so its answer holds only
 * while the other fields stay as they were written.
 */
#include "platform/hold/HoldOwner.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>

#include "platform/numbers/DateTime.h"
#include "platform/sharing/ProcessStamp.h"

namespace platform {
namespace {

std::string userName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an account entry gives success with a null result, so both are checked. The
    // name lies in the local buffer and is copied out by the return.
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

}  // namespace

std::string HoldOwner::renewalDigits(unsigned long long count) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*llu", kRenewalDigits, count);
    return digits;
}

std::string HoldOwner::text() const {
    std::string text =
        "stamp=" + stamp + "\nhost=" + host + "\nmachine=" + machine + "\nuser=" + user + "\n";
    const std::string last = "since=" + std::to_string(since) + "\n";
    if (renewal) {
        text += "renewal=" + renewalDigits(*renewal) + "\n";
        // A line of spaces names nothing.
        const std::size_t used = text.size() + last.size() + 1;
        // Rounds up to the next multiple of kHoldLength; the 1 in used is the padding line's own
        // newline. With 200 used, 312 spaces make 512; with 513 used, the length becomes 1024.
        const std::size_t length = (used + kHoldLength - 1) / kHoldLength * kHoldLength;
        text += std::string(length - used, ' ') + "\n";
    }
    return text + last;
}

std::size_t HoldOwner::renewalOffset() const {
    if (!renewal) return 0;
    // The leading newline ties the match to the start of a line, so a value that contains the
    // key's text is not taken for it.
    return text().find("\nrenewal=") + std::string_view("\nrenewal=").size();
}

bool HoldOwner::sameProgram(const HoldOwner& other) const {
    HoldOwner mine = *this;
    // With the counts made equal, the comparison still covers since, so two holds written at
    // different times differ.
    mine.renewal = other.renewal;
    return mine == other;
}

std::optional<HoldOwner> HoldOwner::parse(std::string_view text) {
    // Whole: the "since=" line last and ended.
    const auto lastLine = text.rfind('\n', text.size() < 2 ? 0 : text.size() - 2);
    const std::string_view finalLine =
        lastLine == std::string_view::npos ? text : text.substr(lastLine + 1);
    if (!text.ends_with('\n') || !finalLine.starts_with("since=")) return std::nullopt;
    HoldOwner owner;
    bool dated = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto equals = line.find('=');
        // The padding line has no equals sign and is passed over here.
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
        if (key == "renewal") {
            unsigned long long count = 0;
            const char* last = value.data() + value.size();
            const auto read = std::from_chars(value.data(), last, count);
            // A malformed count leaves renewal unset without refusing the owner, unlike a
            // malformed since.
            if (read.ec == std::errc() && read.ptr == last && !value.empty()) owner.renewal = count;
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

bool HoldOwner::onThisMachine() const { return isThisComputer({host, machine}); }

bool HoldOwner::endedHere() const { return onThisMachine() && !isRunningProcessStamp(stamp); }

double HoldOwner::sinceLocal() const { return localDateTime(static_cast<std::time_t>(since)); }

}  // namespace platform

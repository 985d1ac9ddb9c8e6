#include "platform/hold/OwnHold.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string_view>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldMoves.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/HoldSteps.h"

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";

// Nanoseconds on a clock that goes on while the computer sleeps, unlike the
// steady clock, so that a confirmation made before a sleep is old after it.
std::int64_t bootClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t nanoseconds(std::chrono::milliseconds span) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

}  // namespace

OwnHold::OwnHold(std::filesystem::path file, int fd, HoldOwner own)
    : file(std::move(file)), fd(fd), own(std::move(own)) {}

OwnHold::~OwnHold() { ::close(fd); }

bool OwnHold::confirm() {
    if (confirmedRecently()) return true;
    const std::lock_guard lock(looking);
    // A look made while this one waited may have confirmed it.
    return confirmedRecently() || confirmByLooking();
}

std::optional<FolderLoss> OwnHold::loss() const {
    const int found = lostAs.load(std::memory_order_acquire);
    if (found < 0) return std::nullopt;
    return static_cast<FolderLoss>(found);
}

bool OwnHold::confirmedRecently() const {
    if (lostAs.load(std::memory_order_acquire) >= 0) return false;
    const std::int64_t at = confirmedAt.load(std::memory_order_acquire);
    return at != 0 && bootClockNow() - at < nanoseconds(HoldPace::current().renewal);
}

// A look that finds neither this program's hold nor another's (the name
// missing, or another file) is made again a moment later: another start may
// be moving the hold aside to check it and put it back.
bool OwnHold::confirmByLooking() {
    if (lostAs.load(std::memory_order_acquire) >= 0) return false;
    std::int64_t started = bootClockNow();
    Look look = lookOnce(file);
    if (look.seen == Seen::Unclear) {
        holdSteps::reach("looking again");
        std::this_thread::sleep_for(HoldPace::current().lookAgain);
        started = bootClockNow();
        look = lookOnce(file);
    }
    if (look.seen == Seen::Own) {
        confirmedAt.store(started, std::memory_order_release);
        return true;
    }
    lose(look.loss);
    return false;
}

// The text is compared as a program, whatever its renewal count: a network
// folder may give a read of the count before the last.
OwnHold::Look OwnHold::lookOnce(const std::filesystem::path& name) const {
    std::string text;
    struct stat atName {};
    struct stat opened {};
    if (!HoldFile::readThroughName(name, text, &atName)) return {Seen::Unclear, FolderLoss::Gone};
    const bool sameFile = ::fstat(fd, &opened) == 0 && atName.st_dev == opened.st_dev &&
                          atName.st_ino == opened.st_ino;
    const std::optional<HoldOwner> found = HoldOwner::parse(text);
    if (found && !found->sameProgram(own)) return {Seen::Another, FolderLoss::TakenOver};
    if (found && sameFile) return {Seen::Own, FolderLoss::Gone};
    return {Seen::Unclear, FolderLoss::Replaced};
}

void OwnHold::lose(FolderLoss why) {
    lostAs.store(static_cast<int>(why), std::memory_order_release);
    logWarning(kLogModule, "the hold " + file.string() +
                               " is no longer this program's: nothing more is written to its "
                               "folder");
}

// A write that fails (a drive pulled out) is not retried: the next look
// finds out what happened.
bool OwnHold::renew() {
    const std::lock_guard lock(looking);
    if (!confirmByLooking()) return false;
    holdSteps::reach("renewing");
    own.renewal = (own.renewal.value_or(0) + 1) % 1'000'000'000'000ULL;
    const std::string digits = HoldOwner::renewalDigits(*own.renewal);
    if (::pwrite(fd, digits.data(), digits.size(), static_cast<off_t>(own.renewalOffset())) ==
        static_cast<ssize_t>(digits.size()))
        ::fdatasync(fd);
    return true;
}

// Only a hold seen as this program's own is taken away, and at the name it
// was moved to only while it still is.
void OwnHold::letGo() {
    const std::lock_guard lock(looking);
    int none = -1;
    if (!lostAs.compare_exchange_strong(none, static_cast<int>(FolderLoss::LetGo))) return;
    if (lookOnce(file).seen != Seen::Own) return;
    holdMoves::removeIfMeant(
        file, file.parent_path() / HoldNames::unique(HoldNames::kMoved),
        [this](const std::filesystem::path& moved) { return lookOnce(moved).seen == Seen::Own; });
}

}  // namespace platform

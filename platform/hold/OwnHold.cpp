#include "platform/hold/OwnHold.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/door/FolderWaits.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldMoves.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/HoldSteps.h"
#include "platform/hold/MountTable.h"

namespace platform {
namespace {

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

// `looking` held by the calling thread, told in `at` while it is.
class Looking {
public:
    Looking(std::mutex& looking, std::atomic<pid_t>& at) : lock(looking), at(at) {
        at.store(::gettid());
    }
    ~Looking() { at.store(0); }
    Looking(const Looking&) = delete;
    Looking& operator=(const Looking&) = delete;

private:
    const std::lock_guard<std::mutex> lock;
    std::atomic<pid_t>& at;
};

}  // namespace

OwnHold::OwnHold(std::filesystem::path file, int fd, HoldOwner own,
                 const std::optional<std::filesystem::path>& drive)
    : file(std::move(file)),
      fd(fd),
      own(std::move(own)),
      drive(drive ? std::make_unique<MountWatch>(MountTable::ofThisSystem(), *drive) : nullptr) {}

// The looker may be held up inside a look at a hung mount: the end waits
// for it, as the renewal's does.
OwnHold::~OwnHold() {
    {
        const std::lock_guard lock(asking);
        stopping = true;
    }
    lookWanted.notify_all();
    if (looker.joinable()) looker.join();
    ::close(fd);
}

OwnHold::Answer OwnHold::answer(std::chrono::steady_clock::time_point until) {
    lookAtDrive();
    if (confirmedRecently()) return Answer::Held;
    const auto lost = [this] { return lostAs.load(std::memory_order_acquire) >= 0; };
    std::unique_lock lock(asking);
    if (lost()) return Answer::Lost;
    if (!looker.joinable()) looker = std::thread([this] { lookWhileWanted(); });
    const std::uint64_t ticket = ++requested;
    ++waiting;
    lookWanted.notify_all();
    answered.wait_until(lock, until,
                        [&] { return finished >= ticket || lost() || confirmedRecently(); });
    --waiting;
    if (lost()) return Answer::Lost;
    if (served >= ticket || confirmedRecently()) return Answer::Held;
    return finished >= ticket ? Answer::Unclear : Answer::Waiting;
}

std::chrono::milliseconds OwnHold::answerWait() const { return HoldPace::current().answerWait; }

bool OwnHold::confirm() { return heldFolders::awaitAnswer(file.parent_path(), *this); }

// A look answers every request made before it began; one that began before
// a request answers it only while its confirmation is recent. A look that
// cannot read the hold tells so, and is made again, a pause later, for the
// requests made since while a caller still waits.
void OwnHold::lookWhileWanted() {
    std::unique_lock lock(asking);
    for (;;) {
        lookWanted.wait(lock, [this] { return stopping || (waiting > 0 && finished < requested); });
        if (stopping) return;
        const std::uint64_t covering = requested;
        lock.unlock();
        Answer found = Answer::Held;
        {
            const Looking look(looking, lookingAt);
            // A renewal made meanwhile may have confirmed it.
            if (!confirmedRecently()) found = lookAndRenew(false);
        }
        lock.lock();
        finished = covering;
        if (found != Answer::Unclear) served = covering;
        answered.notify_all();
        if (found == Answer::Unclear)
            lookWanted.wait_for(lock, HoldPace::current().lookAgain, [this] { return stopping; });
    }
}

// What a look found reaches every caller waiting for it.
void OwnHold::tellWaiters() {
    { const std::lock_guard lock(asking); }
    answered.notify_all();
}

std::optional<FolderLoss> OwnHold::loss() const {
    const int found = lostAs.load(std::memory_order_acquire);
    if (found < 0) return std::nullopt;
    return static_cast<FolderLoss>(found);
}

// A question asked while a drive's flush holds the renewal up (a long save
// onto a slow drive) is answered by the list of mounts at once: the looks
// at the hold wait for that flush.
void OwnHold::lookAtDrive() {
    if (!drive || lostAs.load(std::memory_order_acquire) >= 0) return;
    const MountWatch::Seen seen = drive->look(HoldPace::current().lossSpan);
    driveMissing.store(seen != MountWatch::Seen::Mounted, std::memory_order_release);
    if (seen != MountWatch::Seen::Gone) return;
    logWarning("platform", "the drive " + drive->point().string() + " of the hold " +
                               file.string() + " is no longer mounted");
    lose(FolderLoss::Gone);
}

bool OwnHold::confirmedRecently() const {
    if (lostAs.load(std::memory_order_acquire) >= 0) return false;
    if (driveMissing.load(std::memory_order_acquire)) return false;
    const std::int64_t until = confirmedUntil.load(std::memory_order_acquire);
    return until != 0 && bootClockNow() < until;
}

// A hold seen as its own is confirmed only once its last renewal reached
// the disk: a renewal owed is written first. The caller holds `looking`.
//
// The confirmation counts for one renewal period from when its look began,
// and, where the folder answers slowly (a share answering each request in a
// second: a look and its renewal take several), for twice the time the
// look and renewal took more: the next renewal, begun a period after this
// one and as slow, confirms again before this one lapses, so that writes
// go on without a look of their own while every request is answered. The
// time added is at most half a watch and eight renewal periods: a program
// stopped or asleep in a look long enough for another computer to take the
// folder over (a watch of its hold unrenewed) finds the confirmation lapsed
// when it resumes, and with no renewal period (every write looks) none is.
OwnHold::Answer OwnHold::lookAndRenew(bool renewing) {
    if (lostAs.load(std::memory_order_acquire) >= 0) return Answer::Lost;
    std::int64_t lookedAt = 0;
    const Answer answer = lookUntilClear(lookedAt);
    if (answer != Answer::Held) return answer;
    if ((renewing || renewalOwed) && !writeRenewal()) return Answer::Unclear;
    const HoldPace& pace = HoldPace::current();
    const std::int64_t took = bootClockNow() - lookedAt;
    const std::int64_t added =
        std::min({2 * took, nanoseconds(pace.watch) / 2, 8 * nanoseconds(pace.renewal)});
    confirmedUntil.store(lookedAt + nanoseconds(pace.renewal) + added, std::memory_order_release);
    return Answer::Held;
}

// A look that finds the name missing or naming another file is made again
// and again: another start may be moving the hold aside to check it and put
// it back. Such looks lose the hold once they span HoldPace::lossSpan; one
// that cannot read the name tells nothing and ends the looking. `lookedAt`
// receives when the last look began. The caller holds `looking`.
OwnHold::Answer OwnHold::lookUntilClear(std::int64_t& lookedAt) {
    const HoldPace& pace = HoldPace::current();
    for (;;) {
        lookedAt = bootClockNow();
        const Look look = lookOnce(file);
        switch (look.seen) {
            case Seen::Own:
                elsewhereSince = 0;
                return Answer::Held;
            case Seen::Another:
                lose(look.loss);
                return Answer::Lost;
            case Seen::Unreadable:
                // Each absence is judged on its own: one that read nothing
                // in between may be another start's move, put back since.
                elsewhereSince = 0;
                return Answer::Unclear;
            case Seen::Elsewhere:
                break;
        }
        if (elsewhereSince == 0) {
            elsewhereSince = lookedAt;
        } else if (lookedAt - elsewhereSince >= nanoseconds(pace.lossSpan)) {
            lose(look.loss);
            return Answer::Lost;
        }
        holdSteps::reach("looking again");
        std::this_thread::sleep_for(pace.lookAgain);
    }
}

// The text is compared as a program, whatever its renewal count: a network
// folder may give a read of the count before the last. A name that cannot
// be opened or read for any reason but its absence (an I/O error, a timeout,
// a network folder reconnecting) tells nothing, and neither does an open
// file that cannot be looked at.
OwnHold::Look OwnHold::lookOnce(const std::filesystem::path& name) const {
    std::string text;
    struct stat atName {};
    struct stat opened {};
    errno = 0;
    if (!HoldFile::readThroughName(name, text, &atName)) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {Seen::Elsewhere, FolderLoss::Gone};
        // O_NOFOLLOW on a link, or a file too long to be a hold.
        if (error == ELOOP || error == 0) return {Seen::Elsewhere, FolderLoss::Replaced};
        return {Seen::Unreadable, FolderLoss::Gone};
    }
    if (::fstat(fd, &opened) != 0) return {Seen::Unreadable, FolderLoss::Gone};
    const bool sameFile = atName.st_dev == opened.st_dev && atName.st_ino == opened.st_ino;
    const std::optional<HoldOwner> found = HoldOwner::parse(text);
    if (found && !found->sameProgram(own)) return {Seen::Another, FolderLoss::TakenOver};
    if (found && sameFile) return {Seen::Own, FolderLoss::Gone};
    return {Seen::Elsewhere, FolderLoss::Replaced};
}

void OwnHold::lose(FolderLoss why) {
    int none = -1;
    if (!lostAs.compare_exchange_strong(none, static_cast<int>(why), std::memory_order_acq_rel))
        return;
    tellWaiters();
    logWarning("platform", "the hold " + file.string() +
                               " is no longer this program's: nothing more is written to its "
                               "folder");
}

// Once writes have ended (a signal) nothing more is renewed.
bool OwnHold::renew() {
    if (heldFolders::writesEnded()) return false;
    Answer found = Answer::Unclear;
    {
        const Looking look(looking, lookingAt);
        found = lookAndRenew(true);
    }
    tellWaiters();
    return found != Answer::Lost;
}

// The count goes up at every attempt: any change is a renewal to the
// computers that watch it. One that fails (a write or flush refused, a
// drive pulled out) is logged once, until one reaches the disk again.
bool OwnHold::writeRenewal() {
    holdSteps::reach("renewing");
    own.renewal = (own.renewal.value_or(0) + 1) % 1'000'000'000'000ULL;
    const std::string digits = HoldOwner::renewalDigits(*own.renewal);
    errno = 0;
    const bool reached =
        ::pwrite(fd, digits.data(), digits.size(), static_cast<off_t>(own.renewalOffset())) ==
            static_cast<ssize_t>(digits.size()) &&
        ::fdatasync(fd) == 0;
    const int error = errno;
    if (reached) {
        if (renewalOwed)
            logInfo("platform", "the renewal of the hold " + file.string() +
                                    " reaches the disk again: writes to its folder go on");
        renewalOwed = false;
        return true;
    }
    confirmedUntil.store(0, std::memory_order_release);
    if (!renewalOwed) {
        const std::string why = error != 0 ? std::strerror(error) : "written in part";
        logWarning("platform", "the renewal of the hold " + file.string() +
                                   " did not reach the disk (" + why +
                                   "): nothing is written to its folder until one does");
    }
    renewalOwed = true;
    return false;
}

// Only a hold seen as this program's own is taken away, and at the name it
// was moved to only while it still is.
void OwnHold::letGo() {
    holdSteps::reach("letting go");
    const std::lock_guard lock(looking);
    int none = -1;
    if (!lostAs.compare_exchange_strong(none, static_cast<int>(FolderLoss::LetGo))) return;
    tellWaiters();
    if (lookOnce(file).seen != Seen::Own) return;
    holdMoves::removeIfMeant(
        file, file.parent_path() / HoldNames::unique(HoldNames::kMoved),
        [this](const std::filesystem::path& moved) { return lookOnce(moved).seen == Seen::Own; });
}

}  // namespace platform

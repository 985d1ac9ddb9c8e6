#include "platform/hold/DatabaseHold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/PathNames.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/hold/DatabaseFolder.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/OwnHold.h"
#include "platform/hold/RemovalTurn.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/sharing/ProcessStamp.h"
#include "platform/text/Translation.h"
#include "tests/support/ActingComputer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/HoldOwners.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseHold;
using platform::HoldOwner;
using State = platform::DatabaseHold::State;
using namespace std::chrono_literals;

// A short wait for a program at work, for the cases whose start is meant to
// give up waiting, so that they stay fast.
constexpr auto kShortWait = 300ms;
// The tables by which a folder holds a database, for the hold's taker.
constexpr std::string_view kTables[] = {"STUDIES", "PATIENTS"};
// A wait that ends by what the test brings about, never by its limit: the
// limit only ends a broken test.
constexpr auto kPatientWait = 5min;
// Holders renew often and starts watch briefly; a writer's time longer than
// any test holds a writer up, so that a writer held up by a test is never
// judged ended (leftovers are dated an hour back); and a folder that answers
// is never told as one that does not, however long a loaded machine takes
// to make and flush a hold (the cases about that bound set their own).
const platform::HoldPace kTestPace{20ms, 150ms, 10min, 100ms, 1000ms, kPatientWait};
// Not a step of the hold: a child program that stops there stops as its
// watch of another computer's hold begins, before the watch's first read.
const std::string kWatching = "watching";

HoldOwner parsed(const std::string& text) { return HoldOwner::parse(text).value_or(HoldOwner{}); }

// A program of this computer that runs: this test.
HoldOwner runningHere() { return HoldOwner::ofThisProcess(); }

pid_t pidOf(const std::string& stamp) {
    return static_cast<pid_t>(std::atoi(stamp.substr(0, stamp.find(' ')).c_str()));
}

void backdate(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// The notices of a start's wait for another program, as a case follows
// them: those of its wait for the folder's own answer as it makes its hold
// (a loaded machine makes that slow) left out.
std::function<void(DatabaseHold::Waiting)> forOthers(
    std::function<void(DatabaseHold::Waiting)> told) {
    return [told = std::move(told)](DatabaseHold::Waiting what) {
        if (what != DatabaseHold::Waiting::ForAnswer &&
            what != DatabaseHold::Waiting::ForPendingAnswer &&
            what != DatabaseHold::Waiting::ForSlowAnswer)
            told(what);
    };
}

// Waits until this process keeps no descriptor open in `folder`, with a
// limit that only a broken test reaches.
bool noDescriptorLeftIn(const fs::path& folder) {
    const std::string place = fs::absolute(folder).lexically_normal().string() + "/";
    const auto anyLeft = [&place] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
            if (fs::read_symlink(entry.path(), error).string().starts_with(place)) return true;
        return false;
    };
    const auto limit = std::chrono::steady_clock::now() + kPatientWait;
    while (anyLeft() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !anyLeft();
}

// Waits until `folder` holds `names`, with a limit that only a broken test
// reaches: a start given up once it held the folder waits for the let-go of
// its hold only a moment (DatabaseHold::kLetGoWait), which a loaded machine
// may outlast; the let-go ends on its own.
bool comesToHold(const fs::path& folder, const std::vector<std::string>& names) {
    const auto limit = std::chrono::steady_clock::now() + kPatientWait;
    while (namesIn(folder) != names && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return namesIn(folder) == names;
}

bool anyMarkIn(const fs::path& folder) {
    for (const std::string& name : namesIn(folder))
        if (name.starts_with(platform::HoldNames::kMark)) return true;
    return false;
}

// The disks a database folder may be on, as far as the hold is concerned.
struct Disk {
    const char* name;
    FileSystemRules rules;
};
const Disk kDisks[] = {
    {"local disk", {}},
    {"no flock", {LinkRule::Kernel, LockRule::Refused}},
    {"NFS locks", {LinkRule::Kernel, LockRule::Nfs}},
    {"no hard links (exFAT)", {LinkRule::Refused, LockRule::Kernel}},
    {"no hard links, no flock", {LinkRule::Refused, LockRule::Refused}},
};
const Disk kLocalDisk = kDisks[0];
const Disk kNfsDisk = kDisks[2];
// Where a hold is written in place, with and without locks.
const Disk kInPlaceDisks[] = {kDisks[3], kDisks[4]};
// A mount that keeps files by their path (sshfs): a name made by link() is
// a file of its own.
const Disk kPathKeyedDisk = {"files kept by path (sshfs)", {LinkRule::NewFile}};

bool hasLocks(const Disk& disk) { return disk.rules.locks != LockRule::Refused; }

// How a child program takes the hold: on a disk of some kind, as a program
// of another computer, answering Yes to its first questions, and stopped at
// steps in turn or killed at a step.
struct ProgramOptions {
    Disk disk = kLocalDisk;
    std::string computer;  // empty: this one
    int yesAnswers = 0;
    std::vector<std::string> stopsAt;  // each stop once, in this order
    std::string killAt;
    int killAtVisit = 1;  // killed the killAtVisit-th time it gets there
    std::chrono::milliseconds waitLimit = kPatientWait;

    static ProgramOptions on(const Disk& disk) {
        ProgramOptions options;
        options.disk = disk;
        return options;
    }
    static ProgramOptions waitingBriefly(const Disk& disk) {
        ProgramOptions options = on(disk);
        options.waitLimit = kShortWait;
        return options;
    }
    static ProgramOptions stoppedAt(const std::string& step, const Disk& disk) {
        ProgramOptions options = on(disk);
        options.stopsAt = {step};
        return options;
    }
    static ProgramOptions killedAt(const std::string& step, const Disk& disk) {
        ProgramOptions options = on(disk);
        options.killAt = step;
        return options;
    }
    ProgramOptions& of(const std::string& host) {
        computer = host;
        return *this;
    }
    ProgramOptions& answeringYes(int times) {
        yesAnswers = times;
        return *this;
    }
    ProgramOptions& thenStoppedAt(const std::string& step) {
        stopsAt.push_back(step);
        return *this;
    }
    ProgramOptions& atVisit(int visit) {
        killAtVisit = visit;
        return *this;
    }
};

// What a child program came to, and what it tells on the way: that it waits
// for another at work, and that it no longer holds what it took.
enum Answer {
    kRefused = 0,
    kTaken = 1,
    kAsking = 2,
    kFailed = 3,
    kWaiting = 4,
    kLost = 5,
    kSilent = -1
};

// A child process that tries to take the hold and keeps what it took until
// it is killed. Every wait on it is bounded.
class HoldProgram {
public:
    HoldProgram(const fs::path& folder, ProgramOptions options = {}, int startSignal = -1) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        pid = ::fork();
        if (pid == 0) run(folder, options, startSignal, ends);
        ::close(ends[1]);
        answers = ends[0];
    }
    ~HoldProgram() {
        end();
        ::close(answers);
    }
    HoldProgram(const HoldProgram&) = delete;
    HoldProgram& operator=(const HoldProgram&) = delete;

    // kSilent when it gave no answer within the limit (it died or hangs).
    int answer() {
        while (answered == kSilent) {
            const int byte = nextByte();
            if (byte == kSilent) return kSilent;
            if (byte != kWaiting) answered = byte;
        }
        return answered;
    }
    // Whether it waited for another at work on the hold before it answered.
    bool waits() {
        const int byte = answered == kSilent ? nextByte() : kSilent;
        if (byte == kWaiting) return true;
        if (byte != kSilent) answered = byte;
        return false;
    }
    // Whether, having taken the hold, it finds that it no longer holds it.
    bool losesItsHold() { return answer() == kTaken && nextByte() == kLost; }
    bool holds() { return answer() == kTaken; }
    // Whether it stopped itself (true) or ended, within the limit.
    bool stops() { return waitFor(WUNTRACED) && WIFSTOPPED(status); }
    // Stops it and waits until it is stopped: from then on it writes
    // nothing, not even a renewal it was in the middle of.
    bool holdStill() {
        ::kill(pid, SIGSTOP);
        return stops();
    }
    bool killedItself() { return waitFor(0) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    // How it ended, left to be reaped by the object; empty while it has not.
    std::string endSeen() const {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == 0)
            return {};
        return (ended.si_code == CLD_EXITED ? "exited with " : "killed by signal ") +
               std::to_string(ended.si_status);
    }
    void resume() { ::kill(pid, SIGCONT); }
    pid_t id() const { return pid; }
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    [[noreturn]] static void run(const fs::path& folder, const ProgramOptions& options,
                                 int startSignal, int ends[2]) {
        ::close(ends[0]);
        if (startSignal >= 0) {
            char byte = 0;
            (void)!::read(startSignal, &byte, 1);
        }
        const ScopedFileSystemRules disk(options.disk.rules);
        if (!options.computer.empty()) actAsComputer(options.computer, std::string(32, 'c'));
        std::size_t stops = 0;
        int visits = 0;
        const auto reach = [&options, &stops, &visits](std::string_view step) {
            if (stops < options.stopsAt.size() && step == options.stopsAt[stops]) {
                ++stops;
                ::raise(SIGSTOP);
            }
            if (step == options.killAt && ++visits == options.killAtVisit) ::raise(SIGKILL);
        };
        DatabaseHold::onStep(reach);
        char reached = kFailed;
        try {
            DatabaseHold hold(
                folder, options.waitLimit,
                forOthers([&ends, reach, told = false](DatabaseHold::Waiting what) mutable {
                    if (what == DatabaseHold::Waiting::ForRenewal) reach(kWatching);
                    const char waiting = kWaiting;
                    if (!told) (void)!::write(ends[1], &waiting, 1);
                    told = true;
                }));
            for (int yes = options.yesAnswers; yes > 0 && asks(hold); --yes) hold.takeOver();
            reached = hold.taken() ? kTaken : asks(hold) ? kAsking : kRefused;
            (void)!::write(ends[1], &reached, 1);
            while (reached == kTaken && hold.stillHeld()) std::this_thread::sleep_for(5ms);
            const char lost = kLost;
            (void)!::write(ends[1], &lost, 1);
            for (;;) ::pause();
        } catch (...) {
        }
        (void)!::write(ends[1], &reached, 1);
        ::_exit(1);
    }

    static bool asks(const DatabaseHold& hold) {
        return hold.state() == State::HeldOnAnotherMachine || hold.state() == State::Unreadable;
    }

    int nextByte() {
        char byte = 0;
        return readFromChild(answers, &byte, 1) == 1 ? static_cast<int>(byte) : kSilent;
    }

    bool waitFor(int flags) {
        const bool reported = waitForChild(pid, status, flags);
        if (!reported || !WIFSTOPPED(status)) pid = -1;
        return reported;
    }

    pid_t pid = -1;
    int answers = -1;
    int answered = kSilent;
    int status = 0;
};

// `held` goes on after being stopped; then each of two programs came to what
// it should, and the hold names the one that took the folder. Both end.
void expectOnceResumed(HoldProgram& held, int heldAnswer, HoldProgram& other, int otherAnswer,
                       const fs::path& hold) {
    held.resume();
    EXPECT_EQ(held.answer(), heldAnswer);
    EXPECT_EQ(other.answer(), otherAnswer);
    const HoldProgram& holder = heldAnswer == kTaken ? held : other;
    EXPECT_EQ(pidOf(parsed(readWholeFile(hold)).stamp), holder.id()) << "the one that took it";
    held.end();
    other.end();
}

// The renewal count a hold file holds now; none when it names no program
// that renews.
std::optional<unsigned long long> renewalIn(const fs::path& hold) {
    return parsed(readWholeFile(hold)).renewal;
}

// Lets a holder held still go on until its hold file shows a renewal past
// what it holds now, then holds it still again: one renewal, whenever the
// holder's thread gets to it.
bool renewedOnce(HoldProgram& holder, const fs::path& hold) {
    const std::optional<unsigned long long> before = renewalIn(hold);
    holder.resume();
    std::optional<unsigned long long> now = before;
    const auto limit = std::chrono::steady_clock::now() + kChildLimit;
    while ((!now || now == before) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(1ms);
        now = renewalIn(hold);
    }
    return holder.holdStill() && now && now != before;
}

// A child process that keeps a kernel lock on a file until it ends with the
// object.
class LockingProcess {
public:
    LockingProcess(const fs::path& file, int operation) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(file.c_str(), O_RDWR);
            char byte = ::flock(fd, operation) == 0 ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            for (;;) ::pause();
        }
        char byte = 0;
        locked = readFromChild(ready[0], &byte, 1) == 1 && byte == 1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockingProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    bool locks() const { return locked; }

private:
    pid_t pid = -1;
    bool locked = false;
};

class DatabaseHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setLanguage("");
        fs::create_directories(folder);
        platform::HoldPace::set(kTestPace);
    }
    void TearDown() override { platform::HoldPace::set({}); }

    fs::path holdFile() const { return folder / DatabaseHold::kFileName; }
    fs::path legacyMark() const { return folder / platform::HoldNames::kMark; }
    fs::path markNamed(const char* digits) const {
        return folder / (std::string(platform::HoldNames::kMark) + "." + digits);
    }
    std::string holdOwnerStamp() const { return parsed(readWholeFile(holdFile())).stamp; }

    TempFolder temp;
    // What the hold's taker remembers of the folder stays the test's own.
    const ScopedEnv config{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    // So are the drives the system lists and mounts: none.
    const ScopedEnv system{"RERIDAVO_SYSTEM_ROOT", (temp.path() / "system").string()};
    fs::path folder = temp.path() / "db";
};

// Programs killed at steps of their start, and programs racing for one
// folder: many child programs in turn, suites of their own, so that CTest
// runs them beside the others.
class DatabaseHoldKills : public DatabaseHoldTest {};
class DatabaseHoldRaces : public DatabaseHoldTest {};

TEST_F(DatabaseHoldTest, TakenNamesThisProcessAndGoesWithTheObjectNeverMakingTheFolder) {
    {
        const DatabaseHold hold(folder);
        ASSERT_TRUE(hold.taken());
        const HoldOwner written = parsed(readWholeFile(holdFile()));
        const HoldOwner own = HoldOwner::ofThisProcess();
        EXPECT_EQ(written.stamp, platform::currentProcessStamp());
        EXPECT_EQ(written.host, own.host);
        EXPECT_EQ(written.user, own.user);
        EXPECT_TRUE(written.onThisMachine());
        EXPECT_LE(own.since - written.since, 60);
        EXPECT_FALSE(DatabaseHold(folder).taken()) << "a second hold of one process is refused";
        EXPECT_EQ(platform::heldFolders::readsFromMemory(folder / "00000001.beats"),
                  platform::heldFolders::diskOf(folder)->local)
            << "held with the look at its disk";
    }
    EXPECT_FALSE(fs::exists(holdFile()));
    EXPECT_TRUE(namesIn(folder).empty()) << "nothing left in the folder";
    fs::remove(folder);
    EXPECT_THROW(DatabaseHold{folder}, ESystemCallError);
    EXPECT_FALSE(fs::exists(folder)) << "the folder is made before the hold, if at all";
}

// The running holder refuses every other program at once, on every disk; a
// stopped holder too.
TEST_F(DatabaseHoldTest, ARunningOrStoppedProgramsHoldRefusesAnotherAtOnce) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.name);
        const ScopedFileSystemRules rules(disk.rules);
        HoldProgram first(folder, ProgramOptions::on(disk));
        ASSERT_TRUE(first.holds());
        for (const bool stopped : {false, true}) {
            if (stopped) {
                ASSERT_TRUE(first.holdStill());
            }
            HoldProgram second(folder, ProgramOptions::on(disk));
            const int answer = second.answer();
            // A holder that ended meanwhile holds nothing: the answer says
            // nothing about the hold then.
            ASSERT_EQ(first.endSeen(), "") << stopped;
            EXPECT_EQ(answer, kRefused) << stopped;
            const DatabaseHold hold(folder);
            EXPECT_EQ(hold.state(), State::HeldByRunningProgram) << stopped;
            EXPECT_EQ(pidOf(hold.owner().stamp), first.id());
            const std::string text = hold.refusalText();
            EXPECT_NE(text.find(folder.string()), std::string::npos) << text;
            EXPECT_NE(text.find(HoldOwner::ofThisProcess().host), std::string::npos) << text;
        }
        first.end();
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{DatabaseHold::kFileName});
        fs::remove(holdFile());
    }
}

// A start whose new hold cannot be read within the bound (a network folder
// that stops answering as the hold is made) never asks about it, its own:
// it says that the folder cannot be reached right now and holds nothing.
// What it could not remove names it, an ended program of this computer by
// the next start, which takes it back without a word.
TEST_F(DatabaseHoldTest, AStartWhoseNewHoldGivesNoAnswerAsksNothingAndLeavesNothingInTheWay) {
    platform::HoldPace pace = kTestPace;
    pace.answerWait = kShortWait;
    platform::HoldPace::set(pace);
    const Disk silent{"hold unreadable",
                      FileSystemRules{.failingOpens = {DatabaseHold::kFileName, EIO, 1'000'000}}};
    {
        const ScopedFileSystemRules rules(silent.rules);
        const DatabaseHold hold(folder);
        EXPECT_EQ(hold.state(), State::Unreachable);
        EXPECT_NE(hold.refusalText().find(folder.string()), std::string::npos);
    }
    fs::remove(holdFile());
    HoldProgram start(folder, ProgramOptions::on(silent));
    EXPECT_EQ(start.answer(), kRefused);
    start.end();
    // The next start at the tests' pace: on a loaded machine, making a hold
    // may take longer than the short bound the silent start was given.
    platform::HoldPace::set(kTestPace);
    platform::LogCapture log;
    const DatabaseHold next(folder);
    EXPECT_TRUE(next.taken()) << static_cast<int>(next.state());
}

// A folder that stops answering while the hold is made holds the thread
// that makes it, never the start: the start is told within the bound that
// the folder cannot be reached, and the creation, once the folder answers,
// takes away what it made.
TEST_F(DatabaseHoldTest, AStartWhoseHoldIsStillBeingMadeAtTheBoundEndsAndTheLateHoldIsTakenAway) {
    platform::HoldPace pace = kTestPace;
    pace.answerWait = 2s;  // its first second past, the start is told
    platform::HoldPace::set(pace);
    struct Gate {
        std::mutex guard;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    // The creation's look at the new name, held up as a server that went
    // silent holds it (the start's own looks go on).
    FileSystemRules silent;
    silent.onStat = [gate, name = holdFile().string(),
                     start = std::this_thread::get_id()](const char* path) {
        if (name != path || std::this_thread::get_id() == start) return;
        const std::shared_ptr<Gate> kept = gate;
        std::unique_lock lock(kept->guard);
        if (kept->entered) return;
        kept->entered = true;
        kept->changed.wait(lock, [&kept] { return kept->open; });
    };
    const ScopedFileSystemRules server(silent);
    const auto lettingGo = std::make_shared<std::atomic<bool>>(false);
    DatabaseHold::onStep([lettingGo](std::string_view step) {
        if (step == "letting go") *lettingGo = true;
    });
    // The waits told, but a slow answer's: a loaded machine makes the
    // hold's calls before the one held up slow.
    std::vector<DatabaseHold::Waiting> waits;
    {
        const DatabaseHold hold(folder, kShortWait, [&waits](DatabaseHold::Waiting what) {
            if (what != DatabaseHold::Waiting::ForSlowAnswer) waits.push_back(what);
        });
        EXPECT_EQ(hold.state(), State::Unreachable);
        EXPECT_NE(hold.refusalText().find(folder.string()), std::string::npos);
    }
    ASSERT_FALSE(waits.empty()) << "the start is told that it waits";
    // Waited for, at most, until the folder is known not to answer.
    const auto unanswered = std::find(waits.begin(), waits.end(), DatabaseHold::Waiting::ForAnswer);
    ASSERT_NE(unanswered, waits.end()) << ::testing::PrintToString(waits);
    EXPECT_EQ(std::count(waits.begin(), unanswered, DatabaseHold::Waiting::ForPendingAnswer),
              unanswered - waits.begin())
        << ::testing::PrintToString(waits);
    {
        const std::lock_guard lock(gate->guard);
        EXPECT_TRUE(gate->entered) << "the creation was under way at the bound";
        gate->open = true;
    }
    gate->changed.notify_all();
    const auto limit = std::chrono::steady_clock::now() + kPatientWait;
    while (!(*lettingGo && namesIn(folder).empty()) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    DatabaseHold::onStep({});
    EXPECT_TRUE(*lettingGo) << "the late hold is let go";
    EXPECT_TRUE(namesIn(folder).empty()) << "the late hold is taken away";
    EXPECT_TRUE(DatabaseHold(folder).taken());
}

TEST_F(DatabaseHoldTest, AKilledProgramsHoldIsTakenBackAndTheNextStartsFree) {
    HoldProgram first(folder);
    ASSERT_TRUE(first.holds());
    ASSERT_TRUE(first.holdStill()) << "no renewal between the read and the kill";
    const std::string left = readWholeFile(holdFile());
    first.end();
    ASSERT_EQ(readWholeFile(holdFile()), left) << "a killed program leaves its hold";
    platform::LogCapture log;
    {
        const DatabaseHold hold(folder);
        EXPECT_TRUE(hold.taken());
        EXPECT_EQ(holdOwnerStamp(), platform::currentProcessStamp());
    }
    EXPECT_EQ(log.records().size(), 1u) << "the taking back is logged";
    EXPECT_TRUE(namesIn(folder).empty()) << "no removal mark left";
    EXPECT_TRUE(DatabaseHold(folder).taken());
}

// What a hold file says decides, read as every program reads it: whose
// computer it is, whether its program still runs, whether it is a hold at
// all. A hold that cannot be read is left as it is until the user says so.
TEST_F(DatabaseHoldTest, AHoldFileIsJudgedByWhatItSays) {
    HoldOwner cloned = HoldOwner::ofThisProcess();
    cloned.host = "puesto-clonado";  // same machine id, another name
    cloned.stamp = std::to_string(::getpid()) + " 1 another-boot";
    HoldOwner noMachineId = endedProgramHere();
    noMachineId.machine.clear();
    HoldOwner sameHostOtherId = runningHere();
    sameHostOtherId.machine = "ffffffffffffffffffffffffffffffff";
    // Where this computer has no machine id the host name alone decides.
    const State byHostAlone = platform::firstLineOf("/etc/machine-id").empty()
                                  ? State::HeldByRunningProgram
                                  : State::HeldOnAnotherMachine;
    const struct {
        const char* name;
        std::string text;
        State state;
    } cases[] = {
        {"ended here", endedProgramHere().text(), State::Taken},
        {"ended here, no machine id", noMachineId.text(), State::Taken},
        {"running here", runningHere().text(), State::HeldByRunningProgram},
        {"another computer", anotherComputersProgram().text(), State::HeldOnAnotherMachine},
        {"a cloned computer", cloned.text(), State::HeldOnAnotherMachine},
        {"same name, another machine id", sameHostOtherId.text(), byHostAlone},
        {"left empty by a start that ended", "", State::Taken},
        {"half written by a start that ended", "stamp=1 2 3\nhost=h\nsin", State::Taken},
        {"garbage", "\x01\xff garbage\nno=hold\n", State::Unreadable},
        {"no time", "stamp=1 2 3\nhost=h\nsince=soon\n", State::Unreadable},
        {"no host", "stamp=1 2 3\nsince=1765796400\n", State::Unreadable},
    };
    for (const auto& c : cases) {
        writeWholeFile(holdFile(), c.text);
        backdate(holdFile());
        {
            const DatabaseHold hold(folder, kShortWait);
            EXPECT_EQ(hold.state(), c.state) << c.name;
            if (c.state != State::Taken) {
                EXPECT_EQ(readWholeFile(holdFile()), c.text) << c.name << ": left alone";
            }
            if (c.state == State::Unreadable) {
                EXPECT_EQ(hold.unreadableFile(), holdFile()) << c.name;
                const std::string question = hold.takeOverQuestion();
                EXPECT_NE(question.find(holdFile().string()), std::string::npos) << question;
                EXPECT_EQ(question.find("1970"), std::string::npos) << question;
                // Told as refused, the file is named, no program made up.
                const std::string refusal = hold.refusalText();
                EXPECT_NE(refusal.find(holdFile().string()), std::string::npos) << refusal;
                for (const char* madeUp : {"1970", "desconocido", "equipo"})
                    EXPECT_EQ(refusal.find(madeUp), std::string::npos) << refusal;
            }
        }
        fs::remove(holdFile());
    }
}

// A hold file or removal mark that is no regular file, or is too large, is
// never opened nor read whole: unreadable at once, without waiting. Yes sets
// it aside under a dated name, as it is, and the hold is taken.
TEST_F(DatabaseHoldTest, AnEntryThatIsNoHoldFileIsToldAndSetAsideOnlyOnRequest) {
    const auto makeFolder = [](const fs::path& path) { fs::create_directories(path / "inside"); };
    const auto makePipe = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); };
    const auto makeHuge = [](const fs::path& path) {
        writeWholeFile(path, "");
        fs::resize_file(path, std::uintmax_t{1} << 30);  // sparse: no disk used
    };
    const auto makeLink = [this](const fs::path& path) {
        writeWholeFile(temp.path() / "elsewhere", endedProgramHere().text());
        fs::create_symlink(temp.path() / "elsewhere", path);
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } kinds[] = {
        {"folder", makeFolder, fs::file_type::directory},
        {"pipe", makePipe, fs::file_type::fifo},
        {"1 GiB", makeHuge, fs::file_type::regular},
        {"link", makeLink, fs::file_type::symlink},
    };
    for (const auto& kind : kinds) {
        // The mark matters only when a dead hold is to be taken back.
        for (const fs::path& entry : {holdFile(), legacyMark(), markNamed("0123456789abcdef")}) {
            SCOPED_TRACE(std::string(kind.name) + " " + entry.filename().string());
            if (entry != holdFile()) writeWholeFile(holdFile(), endedProgramHere().text());
            kind.make(entry);
            {
                DatabaseHold hold(folder);
                ASSERT_EQ(hold.state(), State::Unreadable);
                EXPECT_EQ(hold.unreadableFile(), entry);
                EXPECT_EQ(fs::symlink_status(entry).type(), kind.type) << "left alone";
                EXPECT_TRUE(hold.takeOver());
                EXPECT_EQ(holdOwnerStamp(), platform::currentProcessStamp());
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
            std::vector<std::string> left = namesIn(folder);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(left[0].starts_with(entry.filename().string() + ".damaged-")) << left[0];
            EXPECT_EQ(fs::symlink_status(folder / left[0]).type(), kind.type) << "set aside as is";
            fs::remove_all(folder / left[0]);
        }
    }
}

// Marks of removals: of a program of this computer judged by its process
// only, never by its age; of another computer by its age on the folder's
// clock (against the mark this program writes there) only. A mark of
// another computer that keeps every start out, new or dated ahead of the
// folder's clock, is asked about once the wait is over, and goes on Yes.
TEST_F(DatabaseHoldTest, ARemovalMarkIsJudgedByItsProcessHereAndByItsAgeElsewhere) {
    const struct {
        const char* name;
        HoldOwner remover;
        std::chrono::hours dated;
        State state;
    } cases[] = {
        {"ended here", endedProgramHere(), 0h, State::Taken},
        {"running here", runningHere(), 0h, State::HeldByRunningProgram},
        {"running here, an hour old", runningHere(), -1h, State::HeldByRunningProgram},
        {"another computer, new", anotherComputersProgram(), 0h, State::HeldOnAnotherMachine},
        {"another computer, an hour ahead", anotherComputersProgram(), 1h,
         State::HeldOnAnotherMachine},
        {"another computer, an hour old", anotherComputersProgram(), -1h, State::Taken},
    };
    for (const auto& c : cases) {
        for (const fs::path& mark : {legacyMark(), markNamed("00000000000000ff")}) {
            SCOPED_TRACE(std::string(c.name) + " " + mark.filename().string());
            const std::string dead = endedProgramHere().text();
            writeWholeFile(holdFile(), dead);
            writeWholeFile(mark, c.remover.text());
            fs::last_write_time(mark, fs::file_time_type::clock::now() + c.dated);
            {
                DatabaseHold hold(folder, kShortWait);
                EXPECT_EQ(hold.state(), c.state);
                if (c.state == State::Taken) {
                    EXPECT_FALSE(fs::exists(mark)) << "an abandoned mark is removed";
                } else {
                    EXPECT_EQ(hold.owner().stamp, c.remover.stamp) << "the remover is named";
                    EXPECT_EQ(readWholeFile(holdFile()), dead);
                    EXPECT_EQ(readWholeFile(mark), c.remover.text());
                }
                if (c.state == State::HeldOnAnotherMachine) {
                    EXPECT_NE(hold.takeOverQuestion().find(c.remover.host), std::string::npos);
                    EXPECT_TRUE(hold.takeOver());
                    EXPECT_FALSE(fs::exists(mark));
                }
            }
            fs::remove(holdFile());
            fs::remove(mark);
        }
    }
}

// Two programs whose users both answer Yes about one unreadable removal
// mark at once: neither fails, and one takes the folder.
TEST_F(DatabaseHoldTest, TwoYesAnswersAtOnceAboutADamagedMarkLeaveOneHolder) {
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        writeWholeFile(holdFile(), endedProgramHere().text());
        writeWholeFile(markNamed("0123456789abcdef"), "damaged");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        HoldProgram first(folder, ProgramOptions::on(kLocalDisk).answeringYes(2), go[0]);
        HoldProgram second(folder, ProgramOptions::on(kLocalDisk).answeringYes(2), go[0]);
        ASSERT_EQ(::write(go[1], "go", 2), 2);
        ::close(go[0]);
        ::close(go[1]);
        const int answers[] = {first.answer(), second.answer()};
        for (const int answer : answers)
            EXPECT_TRUE(answer == kTaken || answer == kRefused)
                << "round " << round << ": " << answer;
        EXPECT_EQ((answers[0] == kTaken) + (answers[1] == kTaken), 1) << "round " << round;
        first.end();
        second.end();
        for (const std::string& name : namesIn(folder)) fs::remove_all(folder / name);
    }
}

TEST_F(DatabaseHoldTest, AnotherMachinesHoldIsTakenOverOnlyOnRequest) {
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    platform::LogCapture log;
    DatabaseHold hold(folder);
    ASSERT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(readWholeFile(holdFile()), anotherComputersProgram().text())
        << "left alone until asked";
    EXPECT_EQ(hold.owner().host, "puesto-2");
    EXPECT_EQ(hold.owner().user, "ana");
    EXPECT_NE(hold.takeOverQuestion().find("puesto-2"), std::string::npos);
    EXPECT_NE(hold.refusalText().find("ana"), std::string::npos);
    EXPECT_TRUE(hold.takeOver());
    EXPECT_TRUE(hold.taken());
    EXPECT_EQ(holdOwnerStamp(), platform::currentProcessStamp());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_NE(log.records()[0].text.find("on the user's answer"), std::string::npos)
        << log.records()[0].text;
}

// The hold read before the question is not the one there now: Yes moves
// nothing, and the new holder is judged in turn (watched, then asked
// about, since it is not renewed).
TEST_F(DatabaseHoldTest, ATakeOverOfAHoldThatChangedMeanwhileIsRefused) {
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    DatabaseHold hold(folder);
    HoldOwner newer = anotherComputersProgram();
    newer.host = "puesto-3";
    writeWholeFile(holdFile(), newer.text());
    EXPECT_FALSE(hold.takeOver());
    EXPECT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(hold.owner().host, "puesto-3");
    EXPECT_EQ(readWholeFile(holdFile()), newer.text());
    EXPECT_EQ(namesIn(folder).size(), 1u);
}

// A hold file whose kernel lock another process keeps is in use, whatever
// it holds: another computer's hold is refused without a question. An ended
// program's hold, a file being written in place (empty), or garbage, under
// another's lock, are waited for and then told as locked by another
// process: never asked about as unreadable, never named as a program that
// has ended. The file is left as it is. Also with NFS's rule for locks.
TEST_F(DatabaseHoldTest, AHoldLockedByAnotherProcessIsInUseWhateverItHolds) {
    const struct {
        const char* name;
        std::string text;
        int lock;
        State state;
    } cases[] = {
        {"another computer", anotherComputersProgram().text(), LOCK_EX,
         State::HeldByRunningProgram},
        {"ended here", endedProgramHere().text(), LOCK_EX, State::LockedElsewhere},
        {"ended here, shared", endedProgramHere().text(), LOCK_SH, State::LockedElsewhere},
        {"being written", "", LOCK_EX, State::LockedElsewhere},
        {"half written", "stamp=12", LOCK_EX, State::LockedElsewhere},
        {"garbage", "\x01\xff garbage\n", LOCK_EX, State::LockedElsewhere},
        {"garbage, shared", "\x01\xff garbage\n", LOCK_SH, State::LockedElsewhere},
    };
    for (const Disk& disk : {kLocalDisk, kNfsDisk}) {
        const ScopedFileSystemRules rules(disk.rules);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + disk.name);
            writeWholeFile(holdFile(), c.text);
            const LockingProcess locker(holdFile(), c.lock);
            ASSERT_TRUE(locker.locks());
            {
                const DatabaseHold hold(folder, kShortWait);
                EXPECT_EQ(hold.state(), c.state);
                if (c.state == State::HeldByRunningProgram) {
                    EXPECT_EQ(hold.owner().host, anotherComputersProgram().host);
                } else {
                    const std::string text = hold.refusalText();
                    EXPECT_NE(text.find(holdFile().string()), std::string::npos) << text;
                    EXPECT_EQ(text.find("1970"), std::string::npos) << text;
                }
            }
            EXPECT_EQ(readWholeFile(holdFile()), c.text);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{DatabaseHold::kFileName});
            fs::remove(holdFile());
        }
    }
    // A removal mark that names nobody, under another's lock, is a removal
    // at work too, and is named when the wait ends.
    writeWholeFile(holdFile(), endedProgramHere().text());
    writeWholeFile(markNamed("00000000000000ee"), "");
    const LockingProcess locker(markNamed("00000000000000ee"), LOCK_EX);
    ASSERT_TRUE(locker.locks());
    const DatabaseHold hold(folder, kShortWait);
    EXPECT_EQ(hold.state(), State::LockedElsewhere);
    EXPECT_NE(hold.refusalText().find(markNamed("00000000000000ee").string()), std::string::npos);
}

// A program held up in the middle of taking back a dead hold (stopped,
// suspended) keeps its turn for any time: another start waits for it, names
// it when the wait ends, and never takes the folder; once it goes on, it
// alone holds the folder. Held up once the old hold is off its name, it has
// left the folder free: the other start takes it, and it is refused when it
// goes on. On every disk.
TEST_F(DatabaseHoldTest, AHeldUpRemoverNeverLetsASecondHolderAppear) {
    for (const Disk& disk : kDisks) {
        const ScopedFileSystemRules rules(disk.rules);
        for (const std::string step : {"marked", "locked", "moved", "removed"}) {
            SCOPED_TRACE(step + " on " + disk.name);
            const bool freed = step == "moved" || step == "removed";
            writeWholeFile(holdFile(), endedProgramHere().text());
            HoldProgram remover(folder, ProgramOptions::stoppedAt(step, disk));
            ASSERT_TRUE(remover.stops());
            for (const std::string& name : namesIn(folder)) backdate(folder / name);
            HoldProgram other(folder, ProgramOptions::waitingBriefly(disk));
            EXPECT_EQ(other.answer(), freed ? kTaken : kRefused);
            if (!freed) {
                const DatabaseHold seen(folder, kShortWait);
                EXPECT_EQ(seen.state(), State::HeldByRunningProgram);
                EXPECT_EQ(pidOf(seen.owner().stamp), remover.id()) << "the one at work is named";
            }
            expectOnceResumed(remover, freed ? kRefused : kTaken, other, freed ? kTaken : kRefused,
                              holdFile());
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{DatabaseHold::kFileName});
            fs::remove(holdFile());
        }
    }
}

// A program of another computer that the user let take over a hold, held up
// just before it removes the hold (for longer than a mark of another
// computer is trusted), while a program of this computer takes the folder
// too. Where locks bind, NFS's too, the hold stays locked by the one at work
// and the start here is refused; without them the start here takes the
// folder, and the program held up finds that the hold it moved is not the
// one it judged, puts it back and is refused: that hold, of another
// computer for it, is renewed while it watches it. One holder either way.
TEST_F(DatabaseHoldTest, AHeldUpRemoverOfAnotherComputerNeverLetsASecondHolderAppear) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.name);
        const ScopedFileSystemRules rules(disk.rules);
        const bool locks = hasLocks(disk);
        writeWholeFile(holdFile(), anotherComputersProgram().text());
        backdate(holdFile());
        HoldProgram remote(folder, ProgramOptions::stoppedAt("locked", disk)
                                       .thenStoppedAt(kWatching)
                                       .of("puesto-3")
                                       .answeringYes(1));
        ASSERT_TRUE(remote.stops());
        for (const std::string& name : namesIn(folder)) backdate(folder / name);
        HoldProgram here(folder, ProgramOptions::waitingBriefly(disk).answeringYes(1));
        EXPECT_EQ(here.answer(), locks ? kRefused : kTaken);
        if (!locks) {
            // The hold taken here stays still while the program held up
            // moves it and puts it back, and is renewed once it watches it.
            ASSERT_TRUE(here.holdStill());
            remote.resume();
            ASSERT_TRUE(remote.stops());
            EXPECT_TRUE(renewedOnce(here, holdFile()));
        }
        remote.resume();
        EXPECT_EQ(remote.answer(), locks ? kTaken : kRefused);
        EXPECT_EQ(pidOf(holdOwnerStamp()), locks ? remote.id() : here.id());
        remote.end();
        here.end();
        for (const std::string& name : namesIn(folder))
            EXPECT_FALSE(name.starts_with("HOLD.")) << name << " left";
        fs::remove(holdFile());
    }
}

// A start that finds another program taking a hold back waits for it, and
// says so; then either it takes the hold (the folder was free for a moment)
// or its refusal names the program that holds the folder now, never the
// ended one.
TEST_F(DatabaseHoldTest, AStartDuringATakeBackWaitsAndNamesTheNewHolder) {
    writeWholeFile(holdFile(), endedProgramHere().text());
    HoldProgram remover(folder, ProgramOptions::stoppedAt("locked", kLocalDisk));
    ASSERT_TRUE(remover.stops());
    std::vector<DatabaseHold::Waiting> waits;
    // The remover goes on once the start waits for it.
    const DatabaseHold hold(folder, kPatientWait, forOthers([&](DatabaseHold::Waiting what) {
                                if (waits.empty()) remover.resume();
                                waits.push_back(what);
                            }));
    ASSERT_FALSE(waits.empty()) << "the wait is shown";
    EXPECT_EQ(waits.front(), DatabaseHold::Waiting::ForProgram);
    if (hold.taken()) {
        EXPECT_EQ(remover.answer(), kRefused);
    } else {
        EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
        EXPECT_TRUE(remover.holds());
        EXPECT_EQ(hold.owner().stamp, holdOwnerStamp()) << "the holder now, not the ended one";
    }
    EXPECT_EQ(pidOf(holdOwnerStamp()), hold.taken() ? ::getpid() : remover.id())
        << "exactly one of them holds the folder";
}

// What a start shows while it waits says what it waits for: a program at
// work on the hold, or a process that keeps the hold file locked and is no
// program at work on it.
TEST_F(DatabaseHoldTest, AWaitingStartSaysWhatItWaitsFor) {
    std::vector<std::string> notices;
    // What ends the wait, once the start shows it.
    std::function<void()> endTheWait;
    platform::HoldTalk talk;
    talk.confirm = [](const std::string&) { return false; };
    talk.tell = [](const std::string&) {};
    talk.waiting = [&notices, &endTheWait](const std::string& notice) {
        notices.push_back(notice);
        if (endTheWait) std::exchange(endTheWait, nullptr)();
    };
    writeWholeFile(folder / kTables[0], "");
    writeWholeFile(holdFile(), endedProgramHere().text());
    {
        HoldProgram remover(folder, ProgramOptions::stoppedAt("locked", kLocalDisk));
        ASSERT_TRUE(remover.stops());
        endTheWait = [&remover] { remover.resume(); };
        platform::takeDatabaseHold(folder, kTables, talk);
    }
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.front().find("Otro programa"), std::string::npos) << notices.front();
    EXPECT_NE(notices.front().find(folder.string()), std::string::npos) << notices.front();
    for (const std::string& name : namesIn(folder))
        if (name != kTables[0]) fs::remove(folder / name);
    notices.clear();
    writeWholeFile(holdFile(), "\x01 garbage");
    auto locker = std::make_unique<LockingProcess>(holdFile(), LOCK_EX);
    ASSERT_TRUE(locker->locks());
    endTheWait = [&locker] { locker.reset(); };
    EXPECT_EQ(platform::takeDatabaseHold(folder, kTables, talk), nullptr) << "then asked about, No";
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.front().find("Otro proceso"), std::string::npos) << notices.front();
    EXPECT_NE(notices.front().find(holdFile().string()), std::string::npos) << notices.front();
}

// A start that meets a hold still being written in place (its writer held
// up after creating it, before or after locking it) waits for it and is
// then refused, naming the writer, whatever its user would answer: never
// asked about, never taking the folder; with and without locks.
TEST_F(DatabaseHoldTest, AHoldBeingWrittenIsWaitedForAndNeverAskedAbout) {
    for (const Disk& disk : kInPlaceDisks) {
        for (const std::string step : {"created", "created and locked"}) {
            for (const int yes : {0, 3}) {
                SCOPED_TRACE(step + " on " + disk.name + (yes ? ", Yes" : ", No"));
                HoldProgram writer(folder, ProgramOptions::stoppedAt(step, disk));
                ASSERT_TRUE(writer.stops());
                HoldProgram other(folder, ProgramOptions::on(disk).answeringYes(yes));
                ASSERT_TRUE(other.waits()) << "the other meets the file";
                expectOnceResumed(writer, kTaken, other, kRefused, holdFile());
                EXPECT_EQ(namesIn(folder), std::vector<std::string>{DatabaseHold::kFileName});
                fs::remove(holdFile());
            }
        }
    }
}

// A hold file or removal mark left unfinished for longer than its writer
// takes is the leftover of a start that ended, on every disk: taken back
// without a word. A writer that was only held up finds its file gone once
// written, and is refused. One holder in every case.
TEST_F(DatabaseHoldTest, AFileLeftUnfinishedIsTakenBackOnEveryDisk) {
    for (const Disk& disk : kInPlaceDisks) {
        for (const std::string step : {"created", "mark created"}) {
            SCOPED_TRACE(step + " on " + disk.name);
            const bool aMark = step == "mark created";
            if (aMark) writeWholeFile(holdFile(), endedProgramHere().text());
            HoldProgram writer(folder, ProgramOptions::stoppedAt(step, disk));
            ASSERT_TRUE(writer.stops());
            for (const std::string& name : namesIn(folder)) backdate(folder / name);
            HoldProgram other(folder, ProgramOptions::on(disk));
            EXPECT_EQ(other.answer(), kTaken);
            expectOnceResumed(writer, kRefused, other, kTaken, holdFile());
            for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        }
    }
}

// A start killed while it writes its hold or a removal mark in place leaves
// an empty or half-written file that nobody locks. On every disk the next
// start takes it back without a word once the writer's time is up, and
// leaves nothing of it.
TEST_F(DatabaseHoldTest, AStartKilledWhileWritingLeavesNoQuestion) {
    for (const Disk& disk : kInPlaceDisks) {
        const ScopedFileSystemRules rules(disk.rules);
        for (const std::string step : {"created", "created and locked", "mark created"}) {
            SCOPED_TRACE(step + " on " + disk.name);
            const bool aMark = step == "mark created";
            if (aMark) writeWholeFile(holdFile(), endedProgramHere().text());
            HoldProgram writer(folder, ProgramOptions::killedAt(step, disk));
            ASSERT_TRUE(writer.killedItself());
            const std::vector<std::string> left = namesIn(folder);
            ASSERT_EQ(left.size(), aMark ? 2u : 1u);
            for (const std::string& name : left) {
                if (name != DatabaseHold::kFileName || !aMark) {
                    EXPECT_EQ(readWholeFile(folder / name), "") << name << " left empty";
                }
                backdate(folder / name);
            }
            {
                const DatabaseHold hold(folder, kShortWait);
                EXPECT_TRUE(hold.taken());
            }
            EXPECT_TRUE(namesIn(folder).empty());
        }
        // Half a hold, and an unfinished removal mark beside a dead hold: a
        // start whose wait ends before the writer's time is up asks about it
        // as a file that may still be being written, and leaves it alone.
        for (const fs::path& left : {holdFile(), markNamed("00000000000000ef")}) {
            SCOPED_TRACE(left.filename().string() + " on " + disk.name);
            if (left != holdFile()) writeWholeFile(holdFile(), endedProgramHere().text());
            writeWholeFile(left, "stamp=12");
            {
                const DatabaseHold hold(folder, kShortWait);
                ASSERT_EQ(hold.state(), State::Unreadable);
                EXPECT_EQ(hold.unreadableFile(), left);
                EXPECT_NE(hold.takeOverQuestion().find("a medio escribir"), std::string::npos)
                    << hold.takeOverQuestion();
            }
            EXPECT_EQ(readWholeFile(left), "stamp=12");
            backdate(left);
            {
                const DatabaseHold hold(folder, kShortWait);
                EXPECT_TRUE(hold.taken());
            }
            EXPECT_TRUE(namesIn(folder).empty());
        }
    }
}

// On a mount that keeps files by their path (sshfs), where the file written
// is not the one its new name names: the lock is on the file HOLD names, a
// second program is refused, and a clean exit leaves no HOLD.
TEST_F(DatabaseHoldTest, OnAMountThatKeepsFilesByPathTheHoldIsLockedAndLetGo) {
    const ScopedFileSystemRules rules(kPathKeyedDisk.rules);
    // The second program is forked before the hold starts its renewals and
    // starts once told: a child forked while a thread of this process is
    // being started can find the sanitizer's allocator locked for good.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    HoldProgram second(folder, ProgramOptions::on(kPathKeyedDisk), go[0]);
    ::close(go[0]);
    {
        const DatabaseHold hold(folder);
        ASSERT_TRUE(hold.taken());
        EXPECT_TRUE(platform::HoldFile(holdFile()).lockedElsewhere()) << "HOLD itself locked";
        const char start = 0;
        EXPECT_EQ(::write(go[1], &start, 1), 1);
        EXPECT_EQ(second.answer(), kRefused);
        second.end();
    }
    ::close(go[1]);
    EXPECT_TRUE(namesIn(folder).empty());
}

// A remover killed once it moved the hold it took over (another computer's,
// on the user's Yes) leaves that hold under a name of its own, and its mark:
// the next holder removes both, since that remover has ended. A moved hold
// whose remover is at work stays.
TEST_F(DatabaseHoldTest, AHoldMovedByARemoverThatEndedIsRemovedByTheNextHolder) {
    const auto movedLeft = [this] {
        for (const std::string& name : namesIn(folder))
            if (name.starts_with(platform::HoldNames::kMoved)) return true;
        return false;
    };
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    HoldProgram remover(folder, ProgramOptions::killedAt("moved", kLocalDisk).answeringYes(1));
    ASSERT_TRUE(remover.killedItself());
    ASSERT_TRUE(movedLeft());
    EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
    EXPECT_TRUE(namesIn(folder).empty()) << "neither the moved hold nor its remover's mark";
    for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
    const fs::path moved =
        folder / (std::string(platform::HoldNames::kMoved) + ".00000000000000ab");
    writeWholeFile(moved, anotherComputersProgram().text());
    writeWholeFile(markNamed("00000000000000ab"), runningHere().text());
    EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
    EXPECT_TRUE(fs::exists(moved)) << "its remover is at work";
}

// A hold kept locked that names a program is in use whatever marks lie
// beside it (here a day-old one of a computer whose program ended): refused
// at once, naming the holder, without a wait.
TEST_F(DatabaseHoldTest, ALockedHoldIsInUseWhateverMarksLieBesideIt) {
    HoldOwner third = anotherComputersProgram();
    third.host = "puesto-3";
    writeWholeFile(holdFile(), third.text());
    writeWholeFile(markNamed("00000000000000cd"), anotherComputersProgram().text());
    fs::last_write_time(markNamed("00000000000000cd"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24));
    const LockingProcess locker(holdFile(), LOCK_EX);
    ASSERT_TRUE(locker.locks());
    int waits = 0;
    const DatabaseHold hold(folder, DatabaseHold::kWaitLimit,
                            [&waits](DatabaseHold::Waiting) { ++waits; });
    EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
    EXPECT_EQ(hold.owner().host, "puesto-3");
    EXPECT_EQ(waits, 0);
}

// Another computer's hold of a program that renews it, as this version
// writes it.
HoldOwner renewingOtherMachine(const std::string& host = "puesto-2") {
    HoldOwner owner = anotherComputersProgram();
    owner.host = host;
    owner.renewal = 7;
    return owner;
}

// Another computer's hold is judged by its renewal, never by its date nor
// by what a network folder kept of it: a start watches it (saying so), is
// refused as soon as it sees it renewed, and asks only about one that
// stayed unrenewed, with what a read after the watch found (how long ago on
// the folder's clock, none when it is dated ahead; never 1970). Also where
// the folder gives stale lengths and dates, and on a disk without locks.
TEST_F(DatabaseHoldTest, AnotherComputersHoldIsJudgedByItsRenewal) {
    const struct {
        const char* name;
        bool renewed;
        std::chrono::minutes dated;
        bool cached;
        const char* says;
    } cases[] = {
        {"renewed", true, 0min, false, nullptr},
        {"renewed, dated ahead", true, 60min, true, nullptr},
        {"renewed, dated behind", true, -180min, true, nullptr},
        {"unrenewed, dated behind", false, -181min, false, "hace 3 horas"},
        {"unrenewed, dated behind, cached", false, -181min, true, "hace 3 horas"},
        {"unrenewed, dated ahead", false, 60min, true, "de espera"},
        {"unrenewed, just written", false, 0min, true, "hace un momento"},
    };
    for (const Disk& disk : {kLocalDisk, kDisks[1]}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + disk.name);
            // A renewing holder of another computer whose lock does not reach here.
            // It renews only when the test lets it: once, after the start
            // read the hold and before the watch reads it again.
            std::unique_ptr<HoldProgram> holder;
            if (c.renewed) {
                holder = std::make_unique<HoldProgram>(
                    folder, ProgramOptions::on(kDisks[1]).of("puesto-3"));
                ASSERT_TRUE(holder->holds());
                ASSERT_TRUE(holder->holdStill());
            } else {
                writeWholeFile(holdFile(), renewingOtherMachine().text());
            }
            fs::last_write_time(holdFile(), fs::file_time_type::clock::now() + c.dated);
            const std::string before = readWholeFile(holdFile());
            FileSystemRules rules = disk.rules;
            rules.cachedLooks = c.cached ? 3 : 0;
            const ScopedFileSystemRules scope(rules);
            std::vector<DatabaseHold::Waiting> waits;
            {
                DatabaseHold hold(folder, kShortWait, forOthers([&](DatabaseHold::Waiting what) {
                                      if (holder && waits.empty()) {
                                          EXPECT_TRUE(renewedOnce(*holder, holdFile()));
                                      }
                                      waits.push_back(what);
                                  }));
                ASSERT_FALSE(waits.empty()) << "the watch is shown";
                EXPECT_EQ(waits.front(), DatabaseHold::Waiting::ForRenewal);
                const std::string text = c.renewed ? hold.refusalText() : hold.takeOverQuestion();
                EXPECT_EQ(text.find("1970"), std::string::npos) << text;
                if (c.renewed) {
                    EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
                    EXPECT_EQ(pidOf(hold.owner().stamp), holder->id());
                    EXPECT_NE(text.find("puesto-3"), std::string::npos) << text;
                } else {
                    EXPECT_EQ(hold.state(), State::HeldOnAnotherMachine);
                    EXPECT_NE(text.find("puesto-2"), std::string::npos) << text;
                    EXPECT_NE(text.find(c.says), std::string::npos) << text;
                    EXPECT_EQ(readWholeFile(holdFile()), before) << "left alone until asked";
                }
            }
            holder.reset();
            for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        }
    }
}

// A start beside another computer's renewing hold whose folder stops
// answering during the watch (its server stopped) reads that hold, and
// closes each file it read (a request to the server too), on the thread of
// its calls: its notice says, after the watch's, that the folder does not
// answer, it ends at the folder's bound (never at the watch's end) saying
// that the folder cannot be reached right now, and what it read is closed
// once the folder answers.
TEST_F(DatabaseHoldTest, AWatchWhoseFolderStopsAnsweringEndsWithinTheBound) {
    platform::HoldPace pace = kTestPace;
    pace.watch = kPatientWait;  // only the folder's bound can end the start
    pace.answerWait = 2s;       // its first second past, the start is told
    platform::HoldPace::set(pace);
    writeWholeFile(holdFile(), renewingOtherMachine().text());
    std::vector<DatabaseHold::Waiting> notices;
    std::optional<HungFolder> hung;
    std::vector<std::string> windowsCalls;
    {
        const DatabaseHold hold(folder, kShortWait, [&](DatabaseHold::Waiting what) {
            // The server stops as the watch begins, before its first read.
            if (what == DatabaseHold::Waiting::ForRenewal && !hung) hung.emplace(folder);
            notices.push_back(what);
        });
        EXPECT_EQ(hold.state(), State::Unreachable);
        EXPECT_EQ(hold.refusalText(), DatabaseHold::unreachableText(folder));
        ASSERT_TRUE(hung);
        windowsCalls = hung->windowsCalls();
    }
    hung.reset();
    EXPECT_TRUE(windowsCalls.empty()) << ::testing::PrintToString(windowsCalls);
    EXPECT_TRUE(noDescriptorLeftIn(folder)) << "the hold files read closed once it answers";
    const auto watch = std::find(notices.begin(), notices.end(), DatabaseHold::Waiting::ForRenewal);
    ASSERT_NE(watch, notices.end());
    EXPECT_NE(std::find(watch, notices.end(), DatabaseHold::Waiting::ForAnswer), notices.end())
        << "told that the folder does not answer";
    EXPECT_EQ(readWholeFile(holdFile()), renewingOtherMachine().text());
}

// A start on a folder that already does not answer (a network mount whose
// server stopped) makes its first looks there on a thread of its own: it
// shows that it waits for the folder, and ends within the bound saying that
// the folder cannot be reached right now, holding nothing and making
// nothing. Through the taker of the hold (its look whether the folder holds
// a database) and by the hold itself (its look whether the folder is there).
TEST_F(DatabaseHoldTest, AStartOnAFolderThatDoesNotAnswerIsToldWithinTheBound) {
    platform::HoldPace pace = kTestPace;
    pace.answerWait = 2s;  // its first second past, the start is told
    platform::HoldPace::set(pace);
    const std::string notice = platform::folderLossText::notAnswering(folder);
    const std::string waitedFor = platform::folderLossText::waitedFor(folder);
    for (const bool throughTheTaker : {true, false}) {
        SCOPED_TRACE(throughTheTaker ? "the taker" : "the hold");
        std::vector<std::string> notices;
        std::vector<std::string> told;
        std::vector<std::string> windowsCalls;
        // How far into the start the first notice came.
        std::chrono::steady_clock::duration firstNoticeAt{};
        const auto began = std::chrono::steady_clock::now();
        const auto noted = [&notices, &firstNoticeAt, began](const std::string& text) {
            if (notices.empty()) firstNoticeAt = std::chrono::steady_clock::now() - began;
            notices.push_back(text);
        };
        {
            const HungFolder hung(folder);
            if (throughTheTaker) {
                platform::HoldTalk talk;
                talk.confirm = [](const std::string& question) {
                    ADD_FAILURE() << question;
                    return false;
                };
                talk.tell = [&told](const std::string& text) { told.push_back(text); };
                talk.waiting = noted;
                EXPECT_EQ(platform::takeDatabaseHold(folder, kTables, talk), nullptr);
            } else {
                const DatabaseHold hold(folder, kShortWait, [&](DatabaseHold::Waiting what) {
                    noted(what == DatabaseHold::Waiting::ForAnswer          ? notice
                          : what == DatabaseHold::Waiting::ForPendingAnswer ? waitedFor
                                                                            : "");
                });
                EXPECT_EQ(hold.state(), State::Unreachable);
                told.push_back(hold.refusalText());
            }
            windowsCalls = hung.windowsCalls();
        }
        EXPECT_TRUE(windowsCalls.empty()) << ::testing::PrintToString(windowsCalls);
        EXPECT_EQ(told, std::vector<std::string>{DatabaseHold::unreachableText(folder)});
        ASSERT_FALSE(notices.empty()) << "the start shows that it waits";
        // A start that a loaded machine first woke once the folder's silence
        // had passed a call's few answers is told at once that it does not
        // answer, as it should.
        if (firstNoticeAt <
            platform::kLateAnswersInACall * platform::heldFolders::lateAnswer(pace.answerWait)) {
            EXPECT_EQ(notices.front(), waitedFor) << "before it is known not to answer";
        }
        EXPECT_NE(std::find(notices.begin(), notices.end(), notice), notices.end())
            << "then that it does not answer";
        EXPECT_TRUE(namesIn(folder).empty()) << "nothing made";
    }
}

// The calls a folder leaves unanswered: every one, or only the look at the
// drive of the folder just held (`place`, absolute and normal). The look at
// the file system the hold is made on is the first look at the folder once
// its hold is there; the look at its drive comes next.
using HeldCalls = std::function<bool(std::string_view, const fs::path&)>;
const HeldCalls kEveryCall = [](std::string_view, const fs::path&) { return true; };
HeldCalls lookAtTheDriveOnceHeld(const fs::path& place) {
    const auto looks = std::make_shared<std::atomic<int>>(0);
    return [place, looks](std::string_view call, const fs::path& path) {
        return call == "stat" && path == place && ::access((place / "HOLD").c_str(), F_OK) == 0 &&
               looks->fetch_add(1) >= 1;
    };
}

// A start its user gives up (the notice's Cancelar, which gives up the
// operation in force on the start's thread) ends within a slice of the wait
// in progress, whatever it waits for: a folder that does not answer, another
// computer's hold it watches for a renewal, a hold still being written, the
// look at the drive of a folder just held (its hold let go of). It says
// that the user cancelled it and that nothing changed, holds nothing and
// leaves the folder as it was.
TEST_F(DatabaseHoldTest, AStartItsUserGivesUpEndsAtOnceChangingNothing) {
    platform::HoldPace pace = kTestPace;
    pace.watch = kPatientWait;
    platform::HoldPace::set(pace);
    const fs::path place = fs::absolute(folder).lexically_normal();
    const struct {
        const char* waitingFor;
        std::optional<std::string> hold;  // HOLD before the start
        HeldCalls held;                   // the calls the folder leaves unanswered
    } cases[] = {
        {"a folder that does not answer", std::nullopt, kEveryCall},
        {"another computer's hold", renewingOtherMachine().text(), {}},
        {"a hold being written", "", {}},
        {"the look at the drive once held", std::nullopt, lookAtTheDriveOnceHeld(place)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitingFor);
        for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        if (c.hold) writeWholeFile(holdFile(), *c.hold);
        const std::vector<std::string> before = namesIn(folder);
        std::vector<std::string> told;
        bool cancelled = false;
        std::optional<std::chrono::steady_clock::duration> boundLeft;
        {
            std::optional<HungFolder> hung;
            if (c.held) hung.emplace(folder, c.held);
            platform::HoldTalk talk;
            talk.confirm = [](const std::string& question) {
                ADD_FAILURE() << question;
                return false;
            };
            talk.tell = [&told, &boundLeft](const std::string& text) {
                told.push_back(text);
                boundLeft = platform::heldFolders::WriteOperation::waitLeft(
                    platform::HoldPace::current().answerWait);
            };
            talk.waiting = [&cancelled](const std::string&) {
                if (cancelled) return;
                cancelled = true;
                platform::heldFolders::WriteOperation::cancel();
            };
            EXPECT_EQ(platform::takeDatabaseHold(folder, kTables, talk), nullptr);
            if (hung) {
                EXPECT_GT(hung->callsHeld(), 0) << "the folder held the call waited for";
            }
        }
        ASSERT_TRUE(cancelled) << "the start waited";
        ASSERT_TRUE(boundLeft);
        EXPECT_GT(*boundLeft, 0s) << "ended by the cancel, not by its bound";
        EXPECT_EQ(told, std::vector<std::string>{DatabaseHold::cancelledText(folder)});
        EXPECT_FALSE(platform::heldFolders::firstLost()) << "nothing left held";
        EXPECT_TRUE(comesToHold(folder, before)) << ::testing::PrintToString(namesIn(folder));
        EXPECT_TRUE(noDescriptorLeftIn(folder));
        if (c.hold) {
            EXPECT_EQ(readWholeFile(holdFile()), *c.hold);
        }
        EXPECT_FALSE(platform::heldFolders::WriteOperation::cancelled()) << "the start's own";
    }
}

// A start its user gives up between two of its calls, as at a notice told
// once a call ended (a folder that answers each call within a slice gives no
// wait to end): here the watch of another computer's hold, told before its
// first read, while that hold changes so that the start, going on, would make
// one of its own: let go of by its program, or replaced by the hold of an
// ended program of this computer, which a start takes back. The start's next
// call is refused, never sent: it sends the folder nothing more, takes
// nothing back, makes no hold, does not remember the folder as used, and says
// that its user cancelled it.
TEST_F(DatabaseHoldTest, AStartGivenUpBetweenTwoCallsSendsTheFolderNothingMore) {
    platform::HoldPace pace = kTestPace;
    pace.watch = kPatientWait;
    platform::HoldPace::set(pace);
    const struct {
        const char* asCancelled;
        std::optional<std::string> hold;  // HOLD once the user cancelled: none, let go of
    } cases[] = {
        {"another computer's hold let go of", std::nullopt},
        {"an ended program's hold in its place", endedProgramHere().text()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asCancelled);
        for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        writeWholeFile(holdFile(), renewingOtherMachine().text());
        // The calls that reach the folder once the user cancelled, but the
        // closes of what was read before.
        struct Sent {
            std::mutex guard;
            bool cancelled = false;
            std::vector<std::string> calls;
        };
        const auto sent = std::make_shared<Sent>();
        std::vector<std::string> told;
        std::optional<std::vector<std::string>> left;  // the folder as cancelled
        {
            const HungFolder seen(folder, [sent](std::string_view call, const fs::path& path) {
                const std::lock_guard lock(sent->guard);
                if (sent->cancelled && call != "close")
                    sent->calls.push_back(std::string(call) + " " + path.string());
                return false;
            });
            platform::HoldTalk talk;
            talk.confirm = [](const std::string& question) {
                ADD_FAILURE() << question;
                return false;
            };
            talk.tell = [&told](const std::string& text) { told.push_back(text); };
            talk.waiting = [&](const std::string& notice) {
                if (notice.find("otro equipo") == std::string::npos || left) return;
                platform::heldFolders::WriteOperation::cancel();
                if (c.hold)
                    writeWholeFile(holdFile(), *c.hold);
                else
                    fs::remove(holdFile());
                left = namesIn(folder);
                const std::lock_guard lock(sent->guard);
                sent->cancelled = true;
            };
            EXPECT_EQ(platform::takeDatabaseHold(folder, kTables, talk), nullptr);
        }
        ASSERT_TRUE(left) << "the start watched the hold";
        EXPECT_TRUE(sent->calls.empty()) << ::testing::PrintToString(sent->calls);
        EXPECT_EQ(told, std::vector<std::string>{DatabaseHold::cancelledText(folder)});
        EXPECT_EQ(namesIn(folder), *left);
        if (c.hold) {
            EXPECT_EQ(readWholeFile(holdFile()), *c.hold) << "not taken back";
        }
        EXPECT_FALSE(platform::DatabaseFolder(folder, kTables).usedBefore()) << "not remembered";
        EXPECT_FALSE(platform::heldFolders::firstLost()) << "nothing left held";
        EXPECT_TRUE(noDescriptorLeftIn(folder));
        EXPECT_FALSE(platform::heldFolders::WriteOperation::cancelled()) << "the start's own";
    }
}

// A start whose folder's drive is taken away while it waits for a call
// there (a drive pulled out, its call held in the kernel by the device's
// timeouts) is told so as soon as the system has taken the drive down for
// a while (lossSpan), not once the folder's bound is used: at its first
// look at the folder, or at the look at the drive once held (the hold let
// go of); the drive its folder really lies on, where the start is given a
// symbolic link to it. It holds nothing and, once its let-go is over,
// leaves nothing. A drive the list of mounts misses only for a moment (an
// automounter mounting it again) ends nothing: the start holds once the
// folder answers.
TEST_F(DatabaseHoldTest, AStartWhoseDriveIsTakenAwayIsToldAtOnce) {
    const fs::path place = fs::absolute(folder).lexically_normal();
    const fs::path link = place.parent_path() / "link";
    fs::create_directory_symlink(place, link);
    const fs::path mounts = temp.path() / "system" / "proc" / "self" / "mounts";
    fs::create_directories(mounts.parent_path());
    const std::string system = "/dev/sda1 / ext4 rw 0 0\n";
    const std::string listing = system + "/dev/sdb1 " + place.string() + " exfat rw 0 0\n";
    // The start's look through the link at where it leads, and nothing
    // else of the folder's, is answered.
    const HeldCalls throughTheLink = [link](std::string_view call, const fs::path& path) {
        return !(call == "stat" && path == link);
    };
    const struct {
        const char* waitingFor;
        fs::path given;  // the folder the start is given
        HeldCalls held;
        bool remounted;  // the drive listed again at the next look
    } cases[] = {
        {"the first look", place, kEveryCall, false},
        {"the look at the drive once held", place, lookAtTheDriveOnceHeld(place), false},
        {"the first look, through a symbolic link", link, throughTheLink, false},
        {"the first look, the drive mounted again", place, kEveryCall, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitingFor);
        platform::HoldPace pace = kTestPace;
        pace.answerWait = 60s;
        // A drive mounted again is never missed for so long.
        if (c.remounted) pace.lossSpan = 60s;
        platform::HoldPace::set(pace);
        writeWholeFile(mounts, listing);
        std::vector<std::string> told;
        bool pulled = false;
        std::optional<std::chrono::steady_clock::duration> boundLeft;
        std::unique_ptr<DatabaseHold> held;
        {
            HungFolder hung(c.given, c.held);
            platform::HoldTalk talk;
            talk.confirm = [](const std::string& question) {
                ADD_FAILURE() << question;
                return false;
            };
            talk.tell = [&told, &boundLeft](const std::string& text) {
                told.push_back(text);
                boundLeft = platform::heldFolders::WriteOperation::waitLeft(
                    platform::HoldPace::current().answerWait);
            };
            // Each notice comes at a slice of the wait, before its look at
            // the mounts: a drive mounted again is missed by one look.
            int notices = 0;
            talk.waiting = [&](const std::string&) {
                ++notices;
                if (!pulled) {
                    writeWholeFile(mounts, system);
                    pulled = true;
                } else if (c.remounted && notices == 2) {
                    writeWholeFile(mounts, listing);
                } else if (c.remounted && notices == 3) {
                    hung.answer();
                }
            };
            held = platform::takeDatabaseHold(c.given, kTables, talk);
            EXPECT_GT(hung.callsHeld(), 0) << "the folder held the call waited for";
        }
        ASSERT_TRUE(pulled) << "the start waited";
        if (c.remounted) {
            EXPECT_TRUE(held) << "held once the folder answered";
            EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
            held.reset();
            EXPECT_TRUE(comesToHold(folder, {})) << "let go of";
            continue;
        }
        EXPECT_FALSE(held);
        ASSERT_TRUE(boundLeft);
        EXPECT_GT(*boundLeft, 0s) << "told as the drive went, not at the bound";
        EXPECT_EQ(told, std::vector<std::string>{DatabaseHold::driveGoneText(c.given, place)});
        EXPECT_TRUE(comesToHold(folder, {})) << ::testing::PrintToString(namesIn(folder));
        EXPECT_FALSE(platform::heldFolders::firstLost()) << "nothing left held";
    }
}

// A folder that stops answering at any later call of a start (the look at
// the file system it is held on, a removal mark for the turn to take back a
// dead hold, that hold's move aside, the probe of the folder's clock, the
// leftovers once held) holds a thread of the start's own, never the start:
// it is told that the folder does not answer and ends within the bound
// saying that the folder cannot be reached right now, holding nothing. What
// the calls given up do once the folder answers keeps no later start from
// the folder.
TEST_F(DatabaseHoldTest, AFolderThatStopsAnsweringAtAnyStepEndsTheStartWithinTheBound) {
    platform::HoldPace pace = kTestPace;
    pace.answerWait = 2s;  // its first second past, the start is told
    platform::HoldPace::set(pace);
    const fs::path place = fs::absolute(folder).lexically_normal();
    // A hold moved aside by a remover that ended, no name of this start's.
    const std::string leftover = std::string(platform::HoldNames::kMoved) + ".00000000000000ab";
    const auto named = [](std::string base) {
        return [base](std::string_view, const fs::path& path) {
            return path.filename().string().starts_with(base);
        };
    };
    const struct {
        const char* step;
        // What the folder holds before the start.
        std::function<void()> before;
        // The calls that hang.
        std::function<bool(std::string_view, const fs::path&)> held;
    } steps[] = {
        {"the file system it is held on", [] {},
         [place](std::string_view call, const fs::path& path) {
             return call == "stat" && path == place &&
                    ::access((place / "HOLD").c_str(), F_OK) == 0;
         }},
        {"a mark for the turn", [this] { writeWholeFile(holdFile(), endedProgramHere().text()); },
         [](std::string_view, const fs::path& path) {
             return path.filename().string().find(platform::HoldNames::kMark) != std::string::npos;
         }},
        {"the move of a dead hold",
         [this] { writeWholeFile(holdFile(), endedProgramHere().text()); },
         named(platform::HoldNames::kMoved)},
        {"the folder's clock",
         [this] {
             writeWholeFile(holdFile(), "");
             backdate(holdFile());
         },
         named(platform::HoldNames::kProbe)},
        {"the leftovers once held",
         [this, leftover] { writeWholeFile(folder / leftover, endedProgramHere().text()); },
         named(leftover)},
    };
    for (const auto& row : steps) {
        SCOPED_TRACE(row.step);
        for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        row.before();
        std::vector<DatabaseHold::Waiting> notices;
        std::vector<std::string> windowsCalls;
        int callsHeld = 0;
        {
            const HungFolder hung(folder, row.held);
            const DatabaseHold hold(folder, kShortWait, [&notices](DatabaseHold::Waiting what) {
                notices.push_back(what);
            });
            EXPECT_EQ(hold.state(), State::Unreachable);
            EXPECT_EQ(hold.refusalText(), DatabaseHold::unreachableText(folder));
            EXPECT_FALSE(hold.stillHeld());
            windowsCalls = hung.windowsCalls();
            callsHeld = hung.callsHeld();
        }
        EXPECT_TRUE(windowsCalls.empty()) << ::testing::PrintToString(windowsCalls);
        EXPECT_GT(callsHeld, 0) << "the folder stopped answering at that step";
        EXPECT_NE(std::find(notices.begin(), notices.end(), DatabaseHold::Waiting::ForAnswer),
                  notices.end())
            << "told that the folder does not answer";
        EXPECT_FALSE(platform::heldFolders::firstLost()) << "nothing left held";
        EXPECT_TRUE(DatabaseHold(folder, kPatientWait).taken()) << "the next start takes it";
    }
}

// A start that finds nothing left by ended programs asks nothing of the
// folder's clock: it makes no probe there, which a folder that answers each
// request late would make it wait for.
TEST_F(DatabaseHoldTest, AStartWithNothingLeftMakesNoProbeOfTheFoldersClock) {
    platform::HoldPace pace = kTestPace;
    pace.answerWait = 2s;  // a probe would end the start unanswered
    platform::HoldPace::set(pace);
    const HungFolder hung(folder, [](std::string_view, const fs::path& path) {
        return path.filename().string().starts_with(platform::HoldNames::kProbe);
    });
    const DatabaseHold hold(folder, kShortWait);
    EXPECT_TRUE(hold.taken());
    EXPECT_EQ(hung.callsHeld(), 0);
}

// A network folder hands back the length and date it found before: another
// computer's short hold (an earlier version's, an hour old) replaced by a
// longer one during the watch is read cut short for a while. A cut read
// names no program: the start asks about the new hold, with its own age, as
// a read after the caches expired finds it.
TEST_F(DatabaseHoldTest, ACutReadOfAReplacedHoldNamesNoProgram) {
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    FileSystemRules caching;
    caching.cachedLooks = 3;
    const ScopedFileSystemRules rules(caching);
    bool replaced = false;
    // However many looks the watch gets before it ends, the start looks
    // again until a read names the new hold.
    DatabaseHold hold(folder, kPatientWait, [&](DatabaseHold::Waiting) {
        if (replaced) return;
        replaced = true;
        fs::remove(holdFile());
        writeWholeFile(holdFile(), renewingOtherMachine("puesto-largo-de-la-sala-3").text());
        fs::last_write_time(holdFile(), fs::file_time_type::clock::now() - 125min);
    });
    ASSERT_TRUE(replaced);
    ASSERT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(hold.owner().host, "puesto-largo-de-la-sala-3");
    const std::string question = hold.takeOverQuestion();
    EXPECT_NE(question.find("hace 2 horas"), std::string::npos) << question;
    EXPECT_EQ(question.find("1970"), std::string::npos) << question;
}

// A holder stopped for longer than the watch (its computer asleep) is asked
// about and taken over on Yes; resumed, it finds out at its next renewal
// that the hold is no longer its own, and writes nothing more.
TEST_F(DatabaseHoldTest, AHolderStoppedPastTheWatchAndTakenOverFindsItsHoldLost) {
    for (const Disk& disk : {kDisks[1], kDisks[4]}) {
        SCOPED_TRACE(disk.name);
        const ScopedFileSystemRules rules(disk.rules);
        HoldProgram stopped(folder, ProgramOptions::on(disk).of("puesto-3"));
        ASSERT_TRUE(stopped.holds());
        ASSERT_TRUE(stopped.holdStill());
        {
            DatabaseHold hold(folder);
            ASSERT_EQ(hold.state(), State::HeldOnAnotherMachine);
            EXPECT_NE(hold.takeOverQuestion().find("puesto-3"), std::string::npos);
            ASSERT_TRUE(hold.takeOver());
            const std::string mine = readWholeFile(holdFile());
            stopped.resume();
            EXPECT_TRUE(stopped.losesItsHold());
            EXPECT_TRUE(hold.stillHeld());
            EXPECT_EQ(parsed(readWholeFile(holdFile())).stamp, platform::currentProcessStamp());
            EXPECT_TRUE(parsed(readWholeFile(holdFile())).sameProgram(parsed(mine)));
        }
        stopped.end();
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

// A hold whose text another program wrote over in place (a network folder
// keeps a replaced file's inode number) is lost at the next renewal, which
// then writes nothing into that text. The renewals are the test's own
// steps: a renewal that looked just before the text changed would still
// write its count, the gap the hold's design leaves.
TEST_F(DatabaseHoldTest, AHoldWrittenOverInPlaceIsLostAtTheNextRenewal) {
    HoldOwner mine = HoldOwner::ofThisProcess();
    mine.renewal = 0;
    const int fd =
        platform::writeNewFileKeptOpen(holdFile(), mine.text(), [](int) { return true; });
    ASSERT_GE(fd, 0);
    platform::OwnHold hold(holdFile(), fd, mine);
    ASSERT_TRUE(hold.renew());
    EXPECT_EQ(renewalIn(holdFile()), 1u);
    const std::string theirs = renewingOtherMachine().text();
    {
        const int other = ::open(holdFile().c_str(), O_WRONLY | O_TRUNC);
        ASSERT_EQ(::write(other, theirs.data(), theirs.size()),
                  static_cast<ssize_t>(theirs.size()));
        ::close(other);
    }
    EXPECT_FALSE(hold.renew());
    EXPECT_EQ(hold.loss(), platform::FolderLoss::TakenOver);
    EXPECT_FALSE(hold.confirm()) << "lost for good";
    EXPECT_EQ(readWholeFile(holdFile()), theirs);
}

// The one-computer schedules that once made two holders or a question
// where nothing was wrong.
//
// A writer in place whose lock a remover holds (it took the writer's empty
// file for a leftover) writes nothing and looks again: it never holds the
// folder without its lock.
TEST_F(DatabaseHoldTest, AWriterWhoseLockStaysBusyWritesNothing) {
    const Disk& disk = kInPlaceDisks[0];
    ProgramOptions options = ProgramOptions::stoppedAt("created", disk);
    options.waitLimit = kShortWait;
    HoldProgram writer(folder, options);
    ASSERT_TRUE(writer.stops());
    {
        const LockingProcess remover(holdFile(), LOCK_EX);
        ASSERT_TRUE(remover.locks());
        writer.resume();
        EXPECT_EQ(writer.answer(), kRefused);
        EXPECT_EQ(readWholeFile(holdFile()), "") << "nothing written without the lock";
    }
    writer.end();
}

// A start whose wait ends before the writer's time is up asks about an
// empty hold whose writer is only held up; the writer finishes while the
// question is read. Yes then moves nothing: the start looks again and names
// the writer, and so does a third start. One holder.
TEST_F(DatabaseHoldTest, AYesAfterTheFileBecameWholeMovesNothing) {
    const Disk& disk = kInPlaceDisks[1];
    const ScopedFileSystemRules rules(disk.rules);
    HoldProgram writer(folder, ProgramOptions::stoppedAt("created", disk));
    ASSERT_TRUE(writer.stops());
    DatabaseHold hold(folder, kShortWait);
    ASSERT_EQ(hold.state(), State::Unreadable);
    writer.resume();
    ASSERT_TRUE(writer.holds());
    EXPECT_FALSE(hold.takeOver());
    EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
    EXPECT_EQ(pidOf(hold.owner().stamp), writer.id());
    HoldProgram third(folder, ProgramOptions::waitingBriefly(disk).answeringYes(3));
    EXPECT_EQ(third.answer(), kRefused);
    EXPECT_EQ(pidOf(holdOwnerStamp()), writer.id());
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{DatabaseHold::kFileName});
}

// A killed writer's leftover whose age the folder's clock cannot tell
// (dated ahead; the clock's probe refused) is counted from what the start
// watched: taken back without a word on every disk, never at once.
TEST_F(DatabaseHoldTest, ALeftoverOfUnknownAgeIsCountedFromWhatTheStartWatched) {
    platform::HoldPace pace = kTestPace;
    pace.writer = 100ms;
    platform::HoldPace::set(pace);
    for (const Disk& disk : kInPlaceDisks) {
        for (const bool noProbe : {false, true}) {
            SCOPED_TRACE(std::string(disk.name) + (noProbe ? ", no probe" : ", dated ahead"));
            FileSystemRules rules = disk.rules;
            if (noProbe) rules.refusedNewFiles = "HOLD.clock";
            const ScopedFileSystemRules scope(rules);
            writeWholeFile(holdFile(), "");
            fs::last_write_time(holdFile(),
                                fs::file_time_type::clock::now() + (noProbe ? -1h : 1h));
            int waits = 0;
            {
                const DatabaseHold hold(folder, kPatientWait,
                                        [&waits](DatabaseHold::Waiting) { ++waits; });
                EXPECT_GT(waits, 0) << "watched before judged";
                EXPECT_TRUE(hold.taken());
            }
            for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
        }
    }
}

// A start that meets another computer's dead hold while a program takes it
// over (the hold and its mark locked) is refused naming the one taking
// over, of this computer or of a third one whose locks reach here (NFS).
TEST_F(DatabaseHoldTest, AStartDuringATakeOverNamesTheProgramTakingOver) {
    const struct {
        const Disk& disk;
        std::string computer;
    } rows[] = {{kLocalDisk, ""}, {kNfsDisk, ""}, {kNfsDisk, "puesto-3"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.disk.name) + " " + row.computer);
        const ScopedFileSystemRules rules(row.disk.rules);
        writeWholeFile(holdFile(), anotherComputersProgram().text());
        backdate(holdFile());
        HoldProgram takingOver(
            folder, ProgramOptions::stoppedAt("locked", row.disk).of(row.computer).answeringYes(1));
        ASSERT_TRUE(takingOver.stops());
        {
            const DatabaseHold hold(folder, kShortWait);
            EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
            EXPECT_EQ(pidOf(hold.owner().stamp), takingOver.id());
            if (!row.computer.empty()) {
                EXPECT_NE(hold.refusalText().find(row.computer), std::string::npos)
                    << hold.refusalText();
            }
        }
        takingOver.resume();
        EXPECT_TRUE(takingOver.holds());
        takingOver.end();
        for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
    }
}

// A program killed at any step of a take-back leaves a folder that the next
// start takes at once, and nothing behind once the taking back is over.
TEST_F(DatabaseHoldKills, AProgramKilledAtAnyStepOfATakeBackLeavesTheFolderFree) {
    for (const Disk& disk : kDisks) {
        const ScopedFileSystemRules rules(disk.rules);
        for (const char* step : {"marked", "locked", "moved", "removed"}) {
            SCOPED_TRACE(std::string(step) + " on " + disk.name);
            writeWholeFile(holdFile(), endedProgramHere().text());
            HoldProgram remover(folder, ProgramOptions::killedAt(step, disk));
            ASSERT_TRUE(remover.killedItself());
            EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
            // A mark left once the hold was gone goes at the next taking back.
            writeWholeFile(holdFile(), endedProgramHere().text());
            EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
            EXPECT_TRUE(namesIn(folder).empty());
        }
    }
}

// Programs started at once over a dead hold, each killed at a step of its
// start drawn at random (the first, second or third time it gets there; the
// steps of a creation in place are met only where there are no hard links),
// on every disk, with a writer's time so short that a writer the machine
// holds up for a moment counts as ended: in every round at most one program
// holds, nobody is asked anything, and once all have ended a start takes
// the folder without a word and leaves nothing behind when it lets go.
TEST_F(DatabaseHoldKills, StartsKilledAtRandomStepsNeverBlockTheFolderNorDoubleTheHold) {
    platform::HoldPace::set({20ms, 150ms, 50ms});  // the programs' pace too
    const std::string steps[] = {
        "mark created", "marked", "locked", "moved", "removed", "created", "created and locked"};
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 draw(seed);
    constexpr int kRounds = 10;
    constexpr int kPrograms = 6;
    for (const Disk& disk : kDisks) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(disk.name) + ", round " + std::to_string(round));
            if (!fs::exists(holdFile())) writeWholeFile(holdFile(), endedProgramHere().text());
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            std::vector<std::unique_ptr<HoldProgram>> programs;
            for (int i = 0; i < kPrograms; ++i) {
                ProgramOptions options = ProgramOptions::killedAt(steps[draw() % 7], disk);
                options.atVisit(1 + static_cast<int>(draw() % 3)).waitLimit =
                    DatabaseHold::kWaitLimit;
                programs.push_back(std::make_unique<HoldProgram>(folder, options, go[0]));
            }
            const char start[kPrograms] = {};
            ASSERT_EQ(::write(go[1], start, kPrograms), kPrograms);
            ::close(go[0]);
            ::close(go[1]);
            int takers = 0;
            for (auto& program : programs) {
                const int answer = program->answer();
                if (answer == kSilent) {
                    EXPECT_TRUE(program->killedItself());
                    continue;
                }
                EXPECT_TRUE(answer == kTaken || answer == kRefused) << answer;
                takers += answer == kTaken ? 1 : 0;
            }
            EXPECT_LE(takers, 1);
            programs.clear();  // the holder too: its hold is a dead one now
        }
        {
            const ScopedFileSystemRules rules(disk.rules);
            const DatabaseHold hold(folder);
            EXPECT_TRUE(hold.taken());
        }
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

// Programs starting at once over one dead hold, or over a free folder:
// exactly one takes it, on every disk, and nobody is asked anything. Each
// stays alive until all have answered, so that no answer is about a hold
// whose program has ended meanwhile.
TEST_F(DatabaseHoldRaces, ProgramsStartingAtOnceLeaveOneHolder) {
    constexpr int kRounds = 20;
    constexpr int kPrograms = 4;
    for (const Disk& disk : kDisks) {
        for (const bool deadHold : {true, false}) {
            for (int round = 0; round < kRounds; ++round) {
                if (deadHold) writeWholeFile(holdFile(), endedProgramHere().text());
                int go[2];
                ASSERT_EQ(::pipe(go), 0);
                std::vector<std::unique_ptr<HoldProgram>> programs;
                for (int i = 0; i < kPrograms; ++i)
                    programs.push_back(
                        std::make_unique<HoldProgram>(folder, ProgramOptions::on(disk), go[0]));
                const char start[kPrograms] = {};
                ASSERT_EQ(::write(go[1], start, kPrograms), kPrograms);  // every one starts now
                ::close(go[0]);
                ::close(go[1]);
                int takers = 0;
                for (auto& program : programs) {
                    const int answer = program->answer();
                    EXPECT_TRUE(answer == kTaken || answer == kRefused) << answer;
                    takers += answer == kTaken ? 1 : 0;
                }
                programs.clear();
                EXPECT_EQ(takers, 1) << "round " << round << " on " << disk.name
                                     << (deadHold ? " over a dead hold" : " over none");
                EXPECT_FALSE(anyMarkIn(folder));
                fs::remove(holdFile());
            }
        }
    }
}

// The one way every program and tool takes the hold: questions and the
// refusal go through the talk, Yes takes over, No leaves the folder alone.
TEST_F(DatabaseHoldTest, TheHoldIsTakenThroughOneTalk) {
    std::vector<std::string> asked;
    std::vector<std::string> told;
    const auto talk = [&](bool yes) {
        platform::HoldTalk talk;
        talk.confirm = [&asked, yes](const std::string& question) {
            asked.push_back(question);
            return yes;
        };
        talk.tell = [&told](const std::string& refusal) { told.push_back(refusal); };
        return talk;
    };
    const struct {
        const char* name;
        std::string held;
        bool yes;
        bool taken;
        std::size_t questions;
        std::size_t refusals;
    } cases[] = {
        {"free", "", false, true, 0, 0},
        {"running here", runningHere().text(), true, false, 0, 1},
        {"another computer, No", anotherComputersProgram().text(), false, false, 1, 0},
        {"another computer, Yes", anotherComputersProgram().text(), true, true, 1, 0},
        {"unreadable, No", "garbage", false, false, 1, 0},
        {"unreadable, Yes", "garbage", true, true, 1, 0},
    };
    writeWholeFile(folder / kTables[0], "");
    for (const auto& c : cases) {
        asked.clear();
        told.clear();
        if (!c.held.empty()) {
            writeWholeFile(holdFile(), c.held);
            backdate(holdFile());
        }
        {
            const auto hold = platform::takeDatabaseHold(folder, kTables, talk(c.yes));
            EXPECT_EQ(hold != nullptr, c.taken) << c.name;
            EXPECT_EQ(asked.size(), c.questions) << c.name;
            EXPECT_EQ(told.size(), c.refusals) << c.name;
            if (!c.taken && !c.held.empty()) {
                EXPECT_EQ(readWholeFile(holdFile()), c.held) << c.name;
            }
        }
        for (const std::string& name : namesIn(folder))
            if (name != kTables[0]) fs::remove(folder / name);
    }
    // Another computer's hold behind a removal mark that cannot be read:
    // each is asked about in turn.
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    fs::create_directories(legacyMark());
    asked.clear();
    EXPECT_NE(platform::takeDatabaseHold(folder, kTables, talk(true)), nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find(legacyMark().string()), std::string::npos) << asked[1];
    EXPECT_FALSE(fs::exists(legacyMark()));
    writeWholeFile(holdFile(), anotherComputersProgram().text());
    backdate(holdFile());
    EXPECT_EQ(platform::takeDatabaseHold(folder, kTables, platform::HoldTalk::onStandardError()),
              nullptr)
        << "a tool never takes a hold over";
    EXPECT_EQ(readWholeFile(holdFile()), anotherComputersProgram().text());
    writeWholeFile(temp.path() / "file", "not a folder");
    try {
        platform::takeDatabaseHold(temp.path() / "file" / "db", kTables, talk(true));
        ADD_FAILURE() << "a folder that cannot be made is held";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()).find(DatabaseHold::failureText("", 0).substr(0, 20)),
                  0u);
    }
}

// Nothing holds a folder this user cannot write: the caller is told why.
TEST_F(DatabaseHoldTest, AFolderThatCannotBeWrittenOrMadeIsToldAndNotHeld) {
    fs::create_directories(temp.path() / "locked");
    fs::create_directories(temp.path() / "readonly");
    const bool told = runUnprivileged(temp.path(), [&] {
        ::chmod((temp.path() / "locked").c_str(), 0555);
        ::chmod((temp.path() / "readonly").c_str(), 0555);
        for (const fs::path& target : {temp.path() / "locked" / "db", temp.path() / "readonly"}) {
            try {
                if (platform::DatabaseFolder(target, kTables).readyToHold({}))
                    DatabaseHold hold(target);
                return false;
            } catch (const EHolterError& error) {
                const std::string what = error.what();
                if (what.find(target.string()) != 0 ||
                    what.find("Permission denied") == std::string::npos)
                    return false;
            }
        }
        return !fs::exists(temp.path() / "readonly" / DatabaseHold::kFileName);
    });
    EXPECT_TRUE(told);
}

// Why a folder cannot be held is told by what failed: a full drive as such,
// the advice to check the folder only where the folder is the trouble, and
// a call the disk refuses (a FUSE mount without ftruncate) by its name.
TEST_F(DatabaseHoldTest, AFolderThatCannotBeHeldIsToldByWhatFailed) {
    const struct {
        int error;
        bool full;
        bool folderAdvice;
    } cases[] = {
        {ENOSPC, true, false}, {EDQUOT, true, false},  {EACCES, false, true},
        {EROFS, false, true},  {ENOSYS, false, false}, {EIO, false, false},
    };
    for (const auto& c : cases) {
        const std::string text = DatabaseHold::failureText("/db: why (ftruncate)", c.error);
        EXPECT_NE(text.find("/db: why (ftruncate)"), std::string::npos) << text;
        EXPECT_EQ(text.find("está llena") != std::string::npos, c.full) << text;
        EXPECT_EQ(text.find("se puede escribir") != std::string::npos, c.folderAdvice) << text;
    }
    // A drive that fills up while the hold is written: nothing is held, and
    // the error names the folder, the call and the reason.
    FileSystemRules full;
    full.fsyncError = ENOSPC;
    for (const LinkRule links : {LinkRule::Kernel, LinkRule::Refused}) {
        full.links = links;
        const ScopedFileSystemRules rules(full);
        try {
            const DatabaseHold hold(folder);
            ADD_FAILURE() << "held on a full drive";
        } catch (const ESystemCallError& error) {
            EXPECT_EQ(error.error(), ENOSPC);
            EXPECT_EQ(std::string(error.what()),
                      folder.string() + ": " + std::strerror(ENOSPC) + " (fsync)");
        }
        EXPECT_TRUE(namesIn(folder).empty());
    }
    // A disk without permission bits holds as any other.
    FileSystemRules noBits;
    noBits.permissionBits = false;
    const ScopedFileSystemRules rules(noBits);
    EXPECT_TRUE(DatabaseHold(folder).taken());
    EXPECT_TRUE(namesIn(folder).empty());
}

// Another computer's hold let go while a start watches it, after the start's
// own wait limit has passed: the start looks again from the beginning, with
// its whole wait, and takes the free folder. The watch is told before its
// first read.
TEST_F(DatabaseHoldTest, AHoldLetGoDuringTheWatchLeavesTheFolderFreeToTake) {
    // The watch lasts until the hold is let go, however few of its notices
    // a loaded machine tells in the tests' short watch.
    platform::HoldPace pace = kTestPace;
    pace.watch = kPatientWait;
    platform::HoldPace::set(pace);
    for (const int letGoAt : {1, 3}) {
        SCOPED_TRACE("let go at the watch's notice " + std::to_string(letGoAt));
        writeWholeFile(holdFile(), renewingOtherMachine().text());
        int notices = 0;
        const DatabaseHold hold(folder, 1ms, forOthers([&](DatabaseHold::Waiting what) {
                                    EXPECT_EQ(what, DatabaseHold::Waiting::ForRenewal);
                                    if (++notices == letGoAt) fs::remove(holdFile());
                                }));
        EXPECT_TRUE(hold.taken());
        EXPECT_EQ(holdOwnerStamp(), HoldOwner::ofThisProcess().stamp);
    }
}

// The hold is let go while its folder is still in the registry of held
// folders, found let go there: a write made as it goes is refused, never let
// through unchecked. (The registry is asked what the hold found, without
// waiting on the hold, which is busy letting go.)
TEST_F(DatabaseHoldTest, WhileTheHoldIsLetGoItsFolderIsStillCheckedAndRefused) {
    std::atomic<bool> ending{false};
    std::optional<platform::heldFolders::Lost> seen;
    bool looked = false;
    DatabaseHold::onStep([&](std::string_view step) {
        if (!ending || step != "moved" || looked) return;
        looked = true;
        seen = platform::heldFolders::firstLost();
    });
    {
        const DatabaseHold hold(folder);
        ASSERT_TRUE(hold.taken());
        ending = true;
    }
    DatabaseHold::onStep({});
    ASSERT_TRUE(looked) << "the hold is moved aside before it is removed";
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->folder, platform::comparablePath(folder));
    EXPECT_EQ(seen->loss, platform::FolderLoss::LetGo);
    EXPECT_FALSE(platform::heldFolders::firstLost()) << "gone from the registry afterwards";
}

}  // namespace

#include "platform/DatabaseHold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/HoldTalk.h"
#include "platform/Log.h"
#include "platform/ProcessStamp.h"
#include "platform/RemovalTurn.h"
#include "platform/Translation.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/RefusedFlock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseHold;
using platform::HoldOwner;
using State = platform::DatabaseHold::State;
using namespace std::chrono_literals;

// A short wait for a program at work, so that the cases that wait stay fast.
constexpr auto kShortWait = 300ms;

HoldOwner parsed(const std::string& text) { return HoldOwner::parse(text).value_or(HoldOwner{}); }

// A program of another computer that took the folder at a known time.
HoldOwner otherMachine() {
    HoldOwner owner;
    owner.stamp = "4242 100 another-boot";
    owner.host = "puesto-2";
    owner.machine = "0123456789abcdef0123456789abcdef";
    owner.user = "ana";
    owner.since = 1765796400;  // 2025-12-15 11:00 UTC
    return owner;
}

// A program of this computer whose process has ended.
HoldOwner endedHere() {
    HoldOwner owner = HoldOwner::ofThisProcess();
    owner.stamp = std::to_string(endedProcessId()) + " 100 " +
                  platform::firstLineOf("/proc/sys/kernel/random/boot_id");
    return owner;
}

// A program of this computer that runs: this test.
HoldOwner runningHere() { return HoldOwner::ofThisProcess(); }

pid_t pidOf(const std::string& stamp) {
    return static_cast<pid_t>(std::atoi(stamp.substr(0, stamp.find(' ')).c_str()));
}

void backdate(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

bool anyMarkIn(const fs::path& folder) {
    for (const std::string& name : namesIn(folder))
        if (name.starts_with(platform::RemovalTurn::kMarkName)) return true;
    return false;
}

// How a child program takes the hold: with flock refused by the kernel, and
// stopped or killed at a step of a removal.
struct ProgramOptions {
    bool flockRefused = false;
    std::string stopAt;
    std::string killAt;
    std::chrono::milliseconds waitLimit = DatabaseHold::kWaitLimit;

    static ProgramOptions plain(bool flockRefused) {
        ProgramOptions options;
        options.flockRefused = flockRefused;
        return options;
    }
    static ProgramOptions waitingBriefly(bool flockRefused) {
        ProgramOptions options = plain(flockRefused);
        options.waitLimit = kShortWait;
        return options;
    }
    static ProgramOptions stoppedAt(const std::string& step, bool flockRefused) {
        ProgramOptions options = plain(flockRefused);
        options.stopAt = step;
        return options;
    }
    static ProgramOptions killedAt(const std::string& step, bool flockRefused) {
        ProgramOptions options = plain(flockRefused);
        options.killAt = step;
        return options;
    }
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

    // 1 when it took the hold, 0 when it did not, -1 when it gave no answer
    // within the limit (it died or hangs).
    int answer() {
        char byte = 0;
        if (answered < 0) answered = readFromChild(answers, &byte, 1) == 1 ? byte : -1;
        return answered;
    }
    bool holds() { return answer() == 1; }
    // Whether it stopped itself (true) or ended, within the limit.
    bool stops() { return waitFor(WUNTRACED) && WIFSTOPPED(status); }
    bool killedItself() { return waitFor(0) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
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
        char taken = 2;
        if (!options.flockRefused || refuseFlock(ENOLCK)) {
            DatabaseHold::onRemovalStep([&options](std::string_view step) {
                if (step == options.stopAt) ::raise(SIGSTOP);
                if (step == options.killAt) ::raise(SIGKILL);
            });
            try {
                DatabaseHold hold(folder, options.waitLimit);
                taken = hold.taken() ? 1 : 0;
                (void)!::write(ends[1], &taken, 1);
                for (;;) ::pause();
            } catch (...) {
            }
        }
        (void)!::write(ends[1], &taken, 1);
        ::_exit(1);
    }

    bool waitFor(int flags) {
        const bool reported = waitForChild(pid, status, flags);
        if (!reported || !WIFSTOPPED(status)) pid = -1;
        return reported;
    }

    pid_t pid = -1;
    int answers = -1;
    int answered = -1;
    int status = 0;
};

class DatabaseHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setLanguage("");
        fs::create_directories(folder);
    }

    fs::path holdFile() const { return folder / DatabaseHold::kFileName; }
    fs::path legacyMark() const { return folder / platform::RemovalTurn::kMarkName; }
    fs::path markNamed(const char* digits) const {
        return folder / (std::string(platform::RemovalTurn::kMarkName) + "." + digits);
    }
    std::string holdOwnerStamp() const { return parsed(readWholeFile(holdFile())).stamp; }

    TempFolder temp;
    fs::path folder = temp.path() / "db";
};

TEST_F(DatabaseHoldTest, TakenInAMissingFolderNamesThisProcessAndGoesWithTheObject) {
    fs::remove(folder);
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
    }
    EXPECT_FALSE(fs::exists(holdFile()));
    EXPECT_TRUE(namesIn(folder).empty()) << "nothing left in the folder";
}

// The running holder refuses every other program at once, also where flock
// fails in both; a stopped holder too.
TEST_F(DatabaseHoldTest, ARunningOrStoppedProgramsHoldRefusesAnotherAtOnce) {
    for (const bool flockRefused : {false, true}) {
        HoldProgram first(folder, ProgramOptions::plain(flockRefused));
        ASSERT_TRUE(first.holds()) << flockRefused;
        for (const bool stopped : {false, true}) {
            if (stopped) ::kill(first.id(), SIGSTOP);
            HoldProgram second(folder, ProgramOptions::plain(flockRefused));
            EXPECT_EQ(second.answer(), 0) << flockRefused << stopped;
            const DatabaseHold hold(folder);
            EXPECT_EQ(hold.state(), State::HeldByRunningProgram) << flockRefused << stopped;
            EXPECT_EQ(pidOf(hold.owner().stamp), first.id());
            const std::string text = hold.refusalText();
            EXPECT_NE(text.find(folder.string()), std::string::npos) << text;
            EXPECT_NE(text.find(HoldOwner::ofThisProcess().host), std::string::npos) << text;
        }
        first.end();
    }
}

TEST_F(DatabaseHoldTest, AKilledProgramsHoldIsTakenBackAndTheNextStartsFree) {
    HoldProgram first(folder);
    ASSERT_TRUE(first.holds());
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
    HoldOwner noMachineId = endedHere();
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
        {"ended here", endedHere().text(), State::Taken},
        {"ended here, no machine id", noMachineId.text(), State::Taken},
        {"running here", runningHere().text(), State::HeldByRunningProgram},
        {"another computer", otherMachine().text(), State::HeldOnAnotherMachine},
        {"a cloned computer", cloned.text(), State::HeldOnAnotherMachine},
        {"same name, another machine id", sameHostOtherId.text(), byHostAlone},
        {"empty", "", State::Unreadable},
        {"garbage", "\x01\xff garbage\nno=hold\n", State::Unreadable},
        {"no time", "stamp=1 2 3\nhost=h\nsince=soon\n", State::Unreadable},
        {"no host", "stamp=1 2 3\nsince=1765796400\n", State::Unreadable},
    };
    for (const auto& c : cases) {
        writeWholeFile(holdFile(), c.text);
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
        writeWholeFile(temp.path() / "elsewhere", endedHere().text());
        fs::create_symlink(temp.path() / "elsewhere", path);
    };
    const auto makeEmpty = [](const fs::path& path) { writeWholeFile(path, ""); };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } kinds[] = {
        {"folder", makeFolder, fs::file_type::directory},
        {"pipe", makePipe, fs::file_type::fifo},
        {"1 GiB", makeHuge, fs::file_type::regular},
        {"link", makeLink, fs::file_type::symlink},
        {"empty", makeEmpty, fs::file_type::regular},
    };
    for (const auto& kind : kinds) {
        // The mark matters only when a dead hold is to be taken back.
        for (const fs::path& entry : {holdFile(), legacyMark(), markNamed("0123456789abcdef")}) {
            SCOPED_TRACE(std::string(kind.name) + " " + entry.filename().string());
            if (entry != holdFile()) writeWholeFile(holdFile(), endedHere().text());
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
// only, never by its age; of another computer by its age only.
TEST_F(DatabaseHoldTest, ARemovalMarkIsJudgedByItsProcessHereAndByItsAgeElsewhere) {
    const struct {
        const char* name;
        HoldOwner remover;
        bool old;
        State state;
    } cases[] = {
        {"ended here", endedHere(), false, State::Taken},
        {"running here", runningHere(), false, State::HeldByRunningProgram},
        {"running here, an hour old", runningHere(), true, State::HeldByRunningProgram},
        {"another computer, new", otherMachine(), false, State::HeldByRunningProgram},
        {"another computer, an hour old", otherMachine(), true, State::Taken},
    };
    for (const auto& c : cases) {
        for (const fs::path& mark : {legacyMark(), markNamed("00000000000000ff")}) {
            SCOPED_TRACE(std::string(c.name) + " " + mark.filename().string());
            const std::string dead = endedHere().text();
            writeWholeFile(holdFile(), dead);
            writeWholeFile(mark, c.remover.text());
            if (c.old) backdate(mark);
            {
                const DatabaseHold hold(folder, kShortWait);
                EXPECT_EQ(hold.state(), c.state);
                if (c.state == State::Taken) {
                    EXPECT_FALSE(fs::exists(mark)) << "an abandoned mark is removed";
                } else {
                    EXPECT_EQ(hold.owner().stamp, c.remover.stamp) << "the remover is named";
                    EXPECT_EQ(readWholeFile(holdFile()), dead);
                    EXPECT_EQ(readWholeFile(mark), c.remover.text());
                }
            }
            fs::remove(holdFile());
            fs::remove(mark);
        }
    }
}

TEST_F(DatabaseHoldTest, AnotherMachinesHoldIsTakenOverOnlyOnRequest) {
    writeWholeFile(holdFile(), otherMachine().text());
    DatabaseHold hold(folder);
    ASSERT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(readWholeFile(holdFile()), otherMachine().text()) << "left alone until asked";
    EXPECT_EQ(hold.owner().host, "puesto-2");
    EXPECT_EQ(hold.owner().user, "ana");
    EXPECT_NE(hold.takeOverQuestion().find("puesto-2"), std::string::npos);
    EXPECT_NE(hold.refusalText().find("ana"), std::string::npos);
    EXPECT_TRUE(hold.takeOver());
    EXPECT_TRUE(hold.taken());
    EXPECT_EQ(holdOwnerStamp(), platform::currentProcessStamp());
}

// The hold read before the question is not the one there now: the new
// holder wins and is named.
TEST_F(DatabaseHoldTest, ATakeOverOfAHoldThatChangedMeanwhileIsRefused) {
    writeWholeFile(holdFile(), otherMachine().text());
    DatabaseHold hold(folder);
    HoldOwner newer = otherMachine();
    newer.host = "puesto-3";
    writeWholeFile(holdFile(), newer.text());
    EXPECT_FALSE(hold.takeOver());
    EXPECT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(hold.owner().host, "puesto-3");
    EXPECT_EQ(readWholeFile(holdFile()), newer.text());
    EXPECT_EQ(namesIn(folder).size(), 1u);
}

// A hold whose kernel lock another process keeps is in use, whatever it
// says: another computer's is refused without a question; one naming an
// ended program of this computer is being taken back, and is waited for. A
// shared lock some other process keeps on an ended program's hold ends the
// wait with an error, the file left as it is.
TEST_F(DatabaseHoldTest, AHoldLockedByAnotherProcessIsInUseWhateverItSays) {
    const struct {
        HoldOwner named;
        int lock;
        bool fails;
    } cases[] = {
        {otherMachine(), LOCK_EX, false},
        {endedHere(), LOCK_EX, false},
        {endedHere(), LOCK_SH, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.host + (c.lock == LOCK_SH ? " shared" : " exclusive"));
        writeWholeFile(holdFile(), c.named.text());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t locker = ::fork();
        if (locker == 0) {
            const int fd = ::open(holdFile().c_str(), O_RDONLY);
            char byte = ::flock(fd, c.lock) == 0 ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            for (;;) ::pause();
        }
        char byte = 0;
        ASSERT_EQ(readFromChild(ready[0], &byte, 1), 1);
        ASSERT_EQ(byte, 1);
        if (c.fails) {
            EXPECT_THROW(DatabaseHold(folder, kShortWait), EHolterError);
        } else {
            const DatabaseHold hold(folder, kShortWait);
            EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
            EXPECT_EQ(hold.owner().stamp, c.named.stamp);
        }
        EXPECT_EQ(readWholeFile(holdFile()), c.named.text());
        EXPECT_FALSE(anyMarkIn(folder));
        ::kill(locker, SIGKILL);
        ::waitpid(locker, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        fs::remove(holdFile());
    }
}

// A program held up in the middle of taking back a dead hold (stopped,
// suspended) keeps its turn for any time: another start waits for it, names
// it when the wait ends, and never takes the folder; once it goes on, it
// alone holds the folder. Held up after the removal, it has left the folder
// free: the other start takes it, and it is refused when it goes on. With
// and without kernel locks.
TEST_F(DatabaseHoldTest, AHeldUpRemoverNeverLetsASecondHolderAppear) {
    for (const bool flockRefused : {false, true}) {
        for (const std::string step : {"marked", "locked", "removed"}) {
            SCOPED_TRACE(step + (flockRefused ? " without flock" : ""));
            const bool removed = step == "removed";
            writeWholeFile(holdFile(), endedHere().text());
            HoldProgram remover(folder, ProgramOptions::stoppedAt(step, flockRefused));
            ASSERT_TRUE(remover.stops());
            for (const std::string& name : namesIn(folder)) backdate(folder / name);
            HoldProgram other(folder, ProgramOptions::waitingBriefly(flockRefused));
            EXPECT_EQ(other.answer(), removed ? 1 : 0);
            if (!removed) {
                const DatabaseHold seen(folder, kShortWait);
                EXPECT_EQ(seen.state(), State::HeldByRunningProgram);
                EXPECT_EQ(pidOf(seen.owner().stamp), remover.id()) << "the one at work is named";
            }
            remover.resume();
            EXPECT_EQ(remover.answer(), removed ? 0 : 1);
            EXPECT_EQ(pidOf(holdOwnerStamp()), removed ? other.id() : remover.id());
            remover.end();
            other.end();
            EXPECT_FALSE(anyMarkIn(folder));
            fs::remove(holdFile());
        }
    }
}

// A start that finds another program taking a hold back waits for it; then
// either it takes the hold (the folder was free for a moment) or it names
// the program that holds the folder now, never the ended one.
TEST_F(DatabaseHoldTest, AStartDuringATakeBackWaitsAndNamesTheNewHolder) {
    writeWholeFile(holdFile(), endedHere().text());
    HoldProgram remover(folder, ProgramOptions::stoppedAt("locked", false));
    ASSERT_TRUE(remover.stops());
    std::thread goOn([&remover] {
        std::this_thread::sleep_for(200ms);
        remover.resume();
    });
    const DatabaseHold hold(folder);
    goOn.join();
    if (hold.taken()) {
        EXPECT_EQ(remover.answer(), 0);
    } else {
        EXPECT_EQ(hold.state(), State::HeldByRunningProgram);
        EXPECT_TRUE(remover.holds());
        EXPECT_EQ(hold.owner().stamp, holdOwnerStamp()) << "the holder now, not the ended one";
    }
    EXPECT_EQ(pidOf(holdOwnerStamp()), hold.taken() ? ::getpid() : remover.id())
        << "exactly one of them holds the folder";
}

// A program killed at any step of a take-back leaves a folder that the next
// start takes at once, and no mark behind.
TEST_F(DatabaseHoldTest, AProgramKilledAtAnyStepOfATakeBackLeavesTheFolderFree) {
    for (const bool flockRefused : {false, true}) {
        for (const char* step : {"marked", "locked", "removed"}) {
            SCOPED_TRACE(std::string(step) + (flockRefused ? " without flock" : ""));
            writeWholeFile(holdFile(), endedHere().text());
            HoldProgram remover(folder, ProgramOptions::killedAt(step, flockRefused));
            ASSERT_TRUE(remover.killedItself());
            EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
            // A mark left once the hold was gone goes at the next taking back.
            writeWholeFile(holdFile(), endedHere().text());
            EXPECT_TRUE(DatabaseHold(folder, kShortWait).taken());
            EXPECT_FALSE(anyMarkIn(folder));
            EXPECT_FALSE(fs::exists(holdFile()));
        }
    }
}

// Programs starting at once over one dead hold: exactly one takes it, with
// and without kernel locks. Each stays alive until all have answered, so
// that no answer is about a hold whose program has ended meanwhile.
TEST_F(DatabaseHoldTest, ProgramsTakingBackOneDeadHoldAtOnceLeaveOneHolder) {
    constexpr int kRounds = 20;
    constexpr int kPrograms = 4;
    for (const bool flockRefused : {false, true}) {
        for (int round = 0; round < kRounds; ++round) {
            writeWholeFile(holdFile(), endedHere().text());
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            std::vector<std::unique_ptr<HoldProgram>> programs;
            for (int i = 0; i < kPrograms; ++i)
                programs.push_back(std::make_unique<HoldProgram>(
                    folder, ProgramOptions::plain(flockRefused), go[0]));
            const char start[kPrograms] = {};
            ASSERT_EQ(::write(go[1], start, kPrograms), kPrograms);  // every program starts now
            ::close(go[0]);
            ::close(go[1]);
            int takers = 0;
            for (auto& program : programs) {
                const int answer = program->answer();
                EXPECT_GE(answer, 0) << round;
                takers += answer == 1 ? 1 : 0;
            }
            programs.clear();
            EXPECT_EQ(takers, 1) << "round " << round << (flockRefused ? " without flock" : "");
            EXPECT_FALSE(anyMarkIn(folder));
            fs::remove(holdFile());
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
        {"another computer, No", otherMachine().text(), false, false, 1, 0},
        {"another computer, Yes", otherMachine().text(), true, true, 1, 0},
        {"unreadable, No", "garbage", false, false, 1, 0},
        {"unreadable, Yes", "garbage", true, true, 1, 0},
    };
    for (const auto& c : cases) {
        asked.clear();
        told.clear();
        if (!c.held.empty()) writeWholeFile(holdFile(), c.held);
        {
            const auto hold = platform::takeDatabaseHold(folder, talk(c.yes));
            EXPECT_EQ(hold != nullptr, c.taken) << c.name;
            EXPECT_EQ(asked.size(), c.questions) << c.name;
            EXPECT_EQ(told.size(), c.refusals) << c.name;
            if (!c.taken && !c.held.empty()) {
                EXPECT_EQ(readWholeFile(holdFile()), c.held) << c.name;
            }
        }
        for (const std::string& name : namesIn(folder)) fs::remove(folder / name);
    }
    // Another computer's hold behind a removal mark that cannot be read:
    // each is asked about in turn.
    writeWholeFile(holdFile(), otherMachine().text());
    fs::create_directories(legacyMark());
    asked.clear();
    EXPECT_NE(platform::takeDatabaseHold(folder, talk(true)), nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find(legacyMark().string()), std::string::npos) << asked[1];
    EXPECT_FALSE(fs::exists(legacyMark()));
    writeWholeFile(holdFile(), otherMachine().text());
    EXPECT_EQ(platform::takeDatabaseHold(folder, platform::HoldTalk::onStandardError()), nullptr)
        << "a tool never takes a hold over";
    EXPECT_EQ(readWholeFile(holdFile()), otherMachine().text());
    writeWholeFile(temp.path() / "file", "not a folder");
    try {
        platform::takeDatabaseHold(temp.path() / "file" / "db", talk(true));
        ADD_FAILURE() << "a folder that cannot be made is held";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()).find(DatabaseHold::failureText("").substr(0, 20)), 0u);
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
                const DatabaseHold hold(target);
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
    EXPECT_NE(DatabaseHold::failureText("x: why").find("x: why"), std::string::npos);
}

}  // namespace

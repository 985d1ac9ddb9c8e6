#include "platform/DatabaseHold.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/ProcessStamp.h"
#include "platform/Translation.h"
#include "tests/support/RefusedFlock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseHold;
using platform::HoldOwner;
using State = platform::DatabaseHold::State;

// A program of another machine that took the folder at a known time.
HoldOwner otherMachine() {
    HoldOwner owner;
    owner.stamp = "4242 100 another-boot";
    owner.host = "puesto-2";
    owner.machine = "0123456789abcdef0123456789abcdef";
    owner.user = "ana";
    owner.since = 1765796400;  // 2025-12-15 11:00 UTC
    return owner;
}

// A child process that takes the hold (with flock refused by the kernel
// when asked) and waits until it is killed. One byte through the pipe says
// whether it took it.
class HoldingChild {
public:
    HoldingChild(const fs::path& folder, bool flockRefused) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            char taken = 0;
            try {
                if (!flockRefused || refuseFlock(ENOLCK)) {
                    DatabaseHold hold(folder);
                    taken = hold.taken() ? 1 : 0;
                    if (::write(ends[1], &taken, 1) != 1 || taken == 0) ::_exit(1);
                    for (;;) ::pause();
                }
            } catch (...) {
            }
            (void)!::write(ends[1], &taken, 1);
            ::_exit(1);
        }
        ::close(ends[1]);
        char taken = 0;
        held = ::read(ends[0], &taken, 1) == 1 && taken == 1;
        ::close(ends[0]);
    }
    ~HoldingChild() { end(SIGKILL); }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    bool holds() const { return held; }
    pid_t id() const { return pid; }
    void end(int signal) {
        if (pid <= 0) return;
        ::kill(pid, SIGCONT);
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    bool held = false;
};

class DatabaseHoldTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setLanguage(""); }

    fs::path holdFile() const { return folder / DatabaseHold::kFileName; }

    TempFolder temp;
    fs::path folder = temp.path() / "db";
};

TEST_F(DatabaseHoldTest, TakenInAMissingFolderNamesThisProcessAndGoesWithTheObject) {
    {
        const DatabaseHold hold(folder);
        ASSERT_TRUE(hold.taken());
        const HoldOwner written = HoldOwner::parse(readWholeFile(holdFile()));
        const HoldOwner own = HoldOwner::ofThisProcess();
        EXPECT_EQ(written.stamp, platform::currentProcessStamp());
        EXPECT_EQ(written.host, own.host);
        EXPECT_EQ(written.user, own.user);
        EXPECT_TRUE(written.onThisMachine());
        EXPECT_LE(own.since - written.since, 60);
        EXPECT_FALSE(DatabaseHold(folder).taken()) << "a second hold of one process is refused";
    }
    EXPECT_FALSE(fs::exists(holdFile()));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), {}).size(), 0u)
        << "nothing left in the folder";
}

// The running holder refuses every other program, also where flock fails
// in both: the hold never uses it. A stopped holder refuses at once too.
TEST_F(DatabaseHoldTest, ARunningOrStoppedProgramsHoldRefusesAnotherAtOnce) {
    for (const bool flockRefused : {false, true}) {
        HoldingChild first(folder, flockRefused);
        ASSERT_TRUE(first.holds()) << flockRefused;
        for (const bool stopped : {false, true}) {
            if (stopped) ::kill(first.id(), SIGSTOP);
            HoldingChild second(folder, flockRefused);
            EXPECT_FALSE(second.holds()) << flockRefused << stopped;
            const DatabaseHold hold(folder);
            EXPECT_EQ(hold.state(), State::HeldByRunningProgram) << flockRefused << stopped;
            EXPECT_EQ(hold.owner().stamp.substr(0, hold.owner().stamp.find(' ')),
                      std::to_string(first.id()));
            const std::string text = hold.refusalText();
            EXPECT_NE(text.find(folder.string()), std::string::npos) << text;
            EXPECT_NE(text.find(HoldOwner::ofThisProcess().host), std::string::npos) << text;
            EXPECT_THROW(hold.requireTaken(), EHolterError);
        }
        first.end(SIGKILL);
    }
}

TEST_F(DatabaseHoldTest, AKilledProgramsHoldIsTakenBackAndTheNextStartsFree) {
    HoldingChild first(folder, false);
    ASSERT_TRUE(first.holds());
    const std::string left = readWholeFile(holdFile());
    first.end(SIGKILL);
    ASSERT_EQ(readWholeFile(holdFile()), left) << "a killed program leaves its hold";
    platform::LogCapture log;
    {
        const DatabaseHold hold(folder);
        EXPECT_TRUE(hold.taken());
        EXPECT_EQ(HoldOwner::parse(readWholeFile(holdFile())).stamp,
                  platform::currentProcessStamp());
    }
    EXPECT_EQ(log.records().size(), 1u) << "the taking back is logged";
    const DatabaseHold next(folder);
    EXPECT_TRUE(next.taken());
}

TEST_F(DatabaseHoldTest, AnotherMachinesHoldIsTakenOverOnlyOnRequest) {
    fs::create_directories(folder);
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
    EXPECT_EQ(HoldOwner::parse(readWholeFile(holdFile())).stamp, platform::currentProcessStamp());
}

// The hold read before the question is not the one there now: the new
// holder wins and is named.
TEST_F(DatabaseHoldTest, ATakeOverOfAHoldThatChangedMeanwhileIsRefused) {
    fs::create_directories(folder);
    writeWholeFile(holdFile(), otherMachine().text());
    DatabaseHold hold(folder);
    HoldOwner newer = otherMachine();
    newer.host = "puesto-3";
    writeWholeFile(holdFile(), newer.text());
    EXPECT_FALSE(hold.takeOver());
    EXPECT_EQ(hold.state(), State::HeldOnAnotherMachine);
    EXPECT_EQ(hold.owner().host, "puesto-3");
    EXPECT_EQ(readWholeFile(holdFile()), newer.text()) << "put back under its name";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), {}).size(), 1u);
}

// Programs starting at once over one dead hold: exactly one takes it. Each
// stays alive until all have answered, so that no answer is about a hold
// whose program has ended meanwhile.
TEST_F(DatabaseHoldTest, ProgramsTakingBackOneDeadHoldAtOnceLeaveOneHolder) {
    constexpr int kRounds = 20;
    constexpr int kPrograms = 4;
    for (int round = 0; round < kRounds; ++round) {
        {
            HoldingChild dead(folder, false);
            ASSERT_TRUE(dead.holds());
        }
        int go[2];
        int answers[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(answers), 0);
        std::vector<pid_t> programs;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char byte = 0;
                (void)!::read(go[0], &byte, 1);
                const DatabaseHold hold(folder);
                byte = hold.taken() ? 1 : 0;
                (void)!::write(answers[1], &byte, 1);
                for (;;) ::pause();
            }
            programs.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);  // every program starts now
        int takers = 0;
        for (int i = 0; i < kPrograms; ++i) {
            char byte = 0;
            if (::read(answers[0], &byte, 1) == 1) takers += byte;
        }
        ::close(answers[0]);
        ::close(answers[1]);
        for (const pid_t pid : programs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(takers, 1) << round;
        fs::remove(holdFile());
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

#include "platform/hold/OwnHold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/PathNames.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/HoldPace.h"
#include "platform/text/Translation.h"
#include "tests/support/ActingComputer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/HoldOwners.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseHold;
using platform::FolderLoss;
using platform::HoldOwner;
using platform::HoldPace;
using platform::OwnHold;
using namespace std::chrono_literals;

// Renewals and watches short, a look again at once: the cases below hold
// each side still instead of waiting. A write waits for the look that
// tells, however long a loaded machine takes to make it: a wait meant to
// end unanswered is made in an operation whose bound is used up to what it
// leaves (OperationLeaving).
const platform::HoldPace kOwnHoldTestPace{20ms, 150ms, 5000ms, 0ms, 0ms, 10min};
// A start's wait for the folder that ends by what the case brings about,
// never by its limit, however long a loaded machine makes each look take.
constexpr auto kPatientWait = 5min;

// sshfs: a link makes a file of its own, no lock reaches another computer,
// and a name keeps its node number when the file there is replaced.
const FileSystemRules kSshfs{LinkRule::NewFile, LockRule::Refused, true, 0, 0, 0, 0, {}, 0, true};
const FileSystemRules kNoLocks{LinkRule::Kernel, LockRule::Refused};

class ScopedPace {
public:
    explicit ScopedPace(const platform::HoldPace& pace) : before(platform::HoldPace::current()) {
        platform::HoldPace::set(pace);
    }
    ~ScopedPace() { platform::HoldPace::set(before); }
    ScopedPace(const ScopedPace&) = delete;
    ScopedPace& operator=(const ScopedPace&) = delete;

private:
    platform::HoldPace before;
};

// A write operation whose waits have `left` of their bound, whatever the
// pace: a wait that gets no answer ends within it.
class OperationLeaving {
public:
    explicit OperationLeaving(std::chrono::milliseconds left) {
        platform::heldFolders::WriteOperation::waited(platform::HoldPace::current().answerWait -
                                                      left);
    }

private:
    const platform::heldFolders::WriteOperation operation;
};

class ScopedSteps {
public:
    explicit ScopedSteps(std::function<void(std::string_view)> hook) {
        DatabaseHold::onStep(std::move(hook));
    }
    ~ScopedSteps() { DatabaseHold::onStep({}); }
    ScopedSteps(const ScopedSteps&) = delete;
    ScopedSteps& operator=(const ScopedSteps&) = delete;
};

// One that renews its hold.
HoldOwner anotherComputer() {
    HoldOwner owner = anotherComputersProgram();
    owner.renewal = 7;
    return owner;
}

// Made once per hold: it names when it was made.
HoldOwner ownText() {
    HoldOwner own = HoldOwner::ofThisProcess();
    own.renewal = 0;
    return own;
}

// A hold of this process written at `hold`, kept open as its holder keeps it.
std::shared_ptr<OwnHold> ownHoldAt(const fs::path& hold) {
    const HoldOwner own = ownText();
    writeWholeFile(hold, own.text());
    return std::make_shared<OwnHold>(hold, ::open(hold.c_str(), O_RDWR | O_CLOEXEC), own);
}

// `text` put in the place of `name` at once, as a program of another
// computer publishes its file.
void putInPlace(const fs::path& name, const std::string& text) {
    writeWholeFile(name.string() + ".new", text);
    fs::rename(name.string() + ".new", name);
}

// What a renewal finds when the hold's name is changed before it looks: a
// hold moved aside is put back, if at all, before the look numbered
// `putBackAt`. Looks that find the name missing or naming another file lose
// the hold once they span `lossSpan`; the first look never does.
TEST(OwnHold, ANameMissingOrChangedForAMomentIsNoLossAnotherProgramsHoldIs) {
    const auto moveAside = [](const fs::path& hold) { fs::rename(hold, hold.string() + ".aside"); };
    const auto noChange = [](const fs::path&) {};
    const struct {
        const char* name;
        FileSystemRules disk;
        std::function<void(const fs::path& hold)> change;
        int putBackAt;
        std::chrono::milliseconds lossSpan;
        std::optional<FolderLoss> loss;
        int looks;
    } rows[] = {
        {"moved aside and put back at once", {}, moveAside, 2, 0ms, std::nullopt, 2},
        // Another start over a slow network: rename, look, open, read, link.
        {"moved aside and put back 300 ms later, its fourth look at the default pace",
         {},
         moveAside,
         4,
         HoldPace{}.lossSpan,
         std::nullopt,
         4},
        {"moved aside for good", {}, moveAside, 0, 0ms, FolderLoss::Gone, 2},
        {"its folder removed",
         {},
         [](const fs::path& hold) { fs::remove_all(hold.parent_path()); },
         0,
         0ms,
         FolderLoss::Gone,
         2},
        {"another program's hold in its place",
         {},
         [](const fs::path& hold) { putInPlace(hold, anotherComputer().text()); },
         0,
         0ms,
         FolderLoss::TakenOver,
         1},
        {"another program's hold in its place, node numbers kept by name", kSshfs,
         [](const fs::path& hold) { putInPlace(hold, anotherComputer().text()); }, 0, 0ms,
         FolderLoss::TakenOver, 1},
        {"a file naming nobody in its place",
         {},
         [](const fs::path& hold) { putInPlace(hold, "not a hold\n"); },
         0,
         0ms,
         FolderLoss::Replaced,
         2},
        {"a copy of its text in another file",
         {},
         [](const fs::path& hold) { putInPlace(hold, readWholeFile(hold)); },
         0,
         0ms,
         FolderLoss::Replaced,
         2},
        {"unchanged", {}, noChange, 0, 0ms, std::nullopt, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HoldPace rowPace = kOwnHoldTestPace;
        rowPace.lossSpan = row.lossSpan;
        const ScopedPace pace(rowPace);
        const TempFolder temp;
        const fs::path hold = madeFolder(temp / "database") / "HOLD";
        const HoldOwner own = ownText();
        writeWholeFile(hold, own.text());
        const ScopedFileSystemRules disk(row.disk);
        OwnHold held(hold, ::open(hold.c_str(), O_RDWR | O_CLOEXEC), own);
        ASSERT_TRUE(held.renew()) << "its own hold, untouched";
        int looks = 1;
        const ScopedSteps steps([&](std::string_view step) {
            if (step != "looking again") return;
            ++looks;
            if (looks == row.putBackAt) fs::rename(hold.string() + ".aside", hold);
        });
        row.change(hold);
        EXPECT_EQ(held.renew(), !row.loss);
        EXPECT_EQ(held.loss(), row.loss);
        EXPECT_EQ(looks, row.looks);
        EXPECT_EQ(held.confirm(), !row.loss) << "a loss is for good";
    }
}

// A look that cannot read the hold ends a span of looks that find it
// missing: missing, unreadable, then missing again at the next renewal is
// judged as a new absence, not lost at once (the loss span is none here, so
// the span of the first absence would lose it at once). The hold is put
// back within the second absence.
TEST(OwnHold, AnUnreadableLookEndsTheSpanOfAMissingHold) {
    const ScopedPace pace(kOwnHoldTestPace);
    const TempFolder temp;
    const fs::path hold = madeFolder(temp / "database") / "HOLD";
    const auto held = ownHoldAt(hold);
    ASSERT_TRUE(held->renew());
    const fs::path aside = hold.string() + ".aside";
    std::optional<ScopedFileSystemRules> unreadable;
    int looksAgain = 0;
    const ScopedSteps steps([&](std::string_view step) {
        if (step != "looking again") return;
        ++looksAgain;
        if (looksAgain == 1) unreadable.emplace(FileSystemRules{.failingOpens = {"HOLD", EIO, 1}});
        if (looksAgain == 2) fs::rename(aside, hold);
    });
    fs::rename(hold, aside);
    EXPECT_TRUE(held->renew()) << "missing, then unreadable: nothing told";
    EXPECT_EQ(failingOpensLeft(), 0);
    EXPECT_TRUE(held->renew()) << "missing again, then back";
    EXPECT_EQ(looksAgain, 2);
    EXPECT_FALSE(held->loss());
}

// A look that cannot read the hold (an I/O error, a network folder
// reconnecting or timing out) tells nothing, however long it lasts: the
// hold is neither lost nor confirmed, its renewals go on, and a write waits
// for the next look; once the hold reads as its own again, the write goes
// on without a word. The failures last as many looks as the time named
// takes at the default pace.
TEST(OwnHold, AHoldThatCannotBeReadForAWhileIsNoLossAndWritesGoOnAfter) {
    const struct {
        const char* name;
        int error;
        int looks;
    } rows[] = {
        {"an I/O error for 0.3 s", EIO, 3},
        {"a network folder reconnecting for 1 s", ENOTCONN, 10},
        {"a stale network handle for 10 s", ESTALE, 100},
        {"a network folder timing out for 10 s", ETIMEDOUT, 100},
    };
    HoldPace patient = kOwnHoldTestPace;
    patient.renewal = 0ms;  // every write looks
    patient.answerWait = 10min;
    const ScopedPace pace(patient);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const auto held = ownHoldAt(folder / "HOLD");
        ASSERT_TRUE(held->renew());
        addNetworkFolder(folder, held);
        {
            const ScopedFileSystemRules failing({.failingOpens = {"HOLD", row.error, row.looks}});
            EXPECT_TRUE(held->renew()) << "a renewal that cannot look goes on";
            EXPECT_FALSE(held->loss());
            EXPECT_EQ(failingOpensLeft(), row.looks - 1);
            platform::writeFileAtomically(folder / "STUDIES", "written once the hold reads");
            EXPECT_EQ(failingOpensLeft(), 0) << "the write waited for a look that tells";
        }
        EXPECT_EQ(readWholeFile(folder / "STUDIES"), "written once the hold reads");
        EXPECT_FALSE(held->loss());
        EXPECT_TRUE(held->renew());
        platform::heldFolders::remove(folder);
    }
}

// A drive pulled out during a write's wait: every read of the hold fails
// (EIO) until the drive's folder is taken down, its name then leading to
// nothing. The write is refused as the folder lost, not as a folder out of
// reach once the bound is used.
TEST(OwnHold, ADrivePulledOutDuringAWaitIsToldAsLostOnceItsFolderIsTakenDown) {
    HoldPace brief = kOwnHoldTestPace;
    brief.renewal = 0ms;  // every write looks
    brief.answerWait = 5s;
    const ScopedPace pace(brief);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const auto held = ownHoldAt(folder / "HOLD");
    addNetworkFolder(folder, held);
    {
        const ScopedFileSystemRules failing({.failingOpens = {"HOLD", EIO, 1'000'000}});
        fs::rename(folder, temp / "taken down");
        EXPECT_THROW(platform::writeFileAtomically(folder / "STUDIES", "refused"),
                     platform::EFolderNotHeld);
    }
    EXPECT_EQ(held->loss(), FolderLoss::Gone);
    platform::heldFolders::remove(folder);
}

// A look that the disk holds up (a hung mount) holds up no write beyond its
// wait, nor any other write meanwhile: each is refused as out of reach, and
// nothing is lost; once the look ends and finds the hold, writes go on.
TEST(OwnHold, ALookTheDiskHoldsUpHoldsUpNoWriteBeyondItsWait) {
    HoldPace brief = kOwnHoldTestPace;
    brief.renewal = 0ms;  // every write looks
    brief.lossSpan = 10min;
    const ScopedPace pace(brief);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const auto held = ownHoldAt(folder / "HOLD");
    addNetworkFolder(folder, held);
    std::mutex guard;
    std::condition_variable changed;
    bool hung = false;
    bool released = false;
    const ScopedSteps steps([&](std::string_view step) {
        if (step != "looking again") return;
        std::unique_lock lock(guard);
        hung = true;
        changed.wait(lock, [&] { return released; });
    });
    fs::rename(folder / "HOLD", folder / "HOLD.aside");
    for (const char* name : {"STUDIES", "PATIENTS"}) {
        const OperationLeaving wait(200ms);
        EXPECT_THROW(platform::writeFileAtomically(folder / name, "x"),
                     platform::EFolderUnreachable);
    }
    {
        const std::lock_guard lock(guard);
        EXPECT_TRUE(hung);
        fs::rename(folder / "HOLD.aside", folder / "HOLD");
        released = true;
    }
    changed.notify_all();
    platform::writeFileAtomically(folder / "STUDIES", "written");
    EXPECT_EQ(readWholeFile(folder / "STUDIES"), "written");
    EXPECT_FALSE(held->loss());
    platform::heldFolders::remove(folder);
}

// A renewal whose write or flush fails leaves the hold unconfirmed: no write
// goes ahead until a renewal reaches the disk, which the next write makes
// itself once the disk takes it.
TEST(OwnHold, ARenewalThatDoesNotReachTheDiskHoldsEveryWriteUntilOneDoes) {
    const struct {
        const char* name;
        FileSystemRules disk;
    } rows[] = {
        {"its write fails", {.pwriteError = EIO}},
        {"its flush fails", {.fsyncError = EIO}},
    };
    HoldPace brief = kOwnHoldTestPace;
    brief.renewal = 0ms;
    const ScopedPace pace(brief);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const fs::path hold = madeFolder(temp / "database") / "HOLD";
        const auto held = ownHoldAt(hold);
        ASSERT_TRUE(held->renew());
        const auto renewal = [&hold] { return HoldOwner::parse(readWholeFile(hold))->renewal; };
        {
            const ScopedFileSystemRules failing(row.disk);
            EXPECT_TRUE(held->renew()) << "not lost: the renewals go on";
            const OperationLeaving wait(0ms);
            EXPECT_FALSE(held->confirm());
            EXPECT_FALSE(held->loss());
        }
        const auto before = renewal();
        EXPECT_TRUE(held->confirm());
        EXPECT_NE(renewal(), before) << "the write renewed the hold first";
    }
}

// Where a name keeps its node number when another file takes its place, two
// programs answered Yes over one dead hold may each publish theirs: the one
// whose text the name does not give looks again, and is asked about the
// other's hold instead of going on.
TEST(OwnHold, AHoldJustTakenThatTheNameDoesNotGiveIsNotTaken) {
    const ScopedPace pace(kOwnHoldTestPace);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const ScopedFileSystemRules disk(kSshfs);
    bool replaced = false;
    const ScopedSteps steps([&](std::string_view step) {
        if (step != "created and locked" || replaced) return;
        replaced = true;
        putInPlace(folder / "HOLD", anotherComputer().text());
    });
    const DatabaseHold hold(folder, kPatientWait);
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(hold.taken());
    EXPECT_EQ(hold.state(), DatabaseHold::State::HeldOnAnotherMachine);
    EXPECT_EQ(readWholeFile(folder / "HOLD"), anotherComputer().text());
}

// Two computers' users both answered Yes about one dead hold; the other
// computer removed it and published its own hold through its own mount just
// before this program's removal checks what it judged. There the name keeps
// the dead hold's node number and the file judged, open since, still reads
// the dead hold: only a read through the name tells the live hold apart,
// and it is left alone.
TEST(OwnHold, ATakeOverNeverRemovesTheHoldAnotherComputerPublishedMeanwhile) {
    const ScopedPace pace(kOwnHoldTestPace);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    HoldOwner dead = anotherComputer();
    dead.host = "puesto-3";
    writeWholeFile(folder / "HOLD", dead.text());
    const ScopedFileSystemRules disk(kSshfs);
    DatabaseHold hold(folder, kPatientWait);
    ASSERT_EQ(hold.state(), DatabaseHold::State::HeldOnAnotherMachine);
    const std::string live = anotherComputer().text();
    bool published = false;
    const ScopedSteps steps([&](std::string_view step) {
        if (step != "marked" || published) return;
        published = true;
        // Through the other computer's mount: no rename of this one's.
        writeWholeFile(folder / "HOLD.other", live);
        ::syscall(SYS_renameat2, AT_FDCWD, (folder / "HOLD.other").c_str(), AT_FDCWD,
                  (folder / "HOLD").c_str(), 0);
    });
    EXPECT_FALSE(hold.takeOver());
    EXPECT_TRUE(published);
    EXPECT_EQ(hold.state(), DatabaseHold::State::HeldOnAnotherMachine);
    EXPECT_EQ(readWholeFile(folder / "HOLD"), live);
}

// What a holder child does once it holds the folder: a piece of work that
// stops the whole process at one moment of it (SIGSTOP), as a computer
// put to sleep would, and goes on when resumed.
enum class StopAt { InsideALongWrite, BeforeARename, InsideARenewal };

constexpr int kRefusedExit = 7;
constexpr char kTakenMark = 'T';
constexpr char kWrittenMark = 'W';

std::string megabytes(int count, char fill) {
    return std::string(static_cast<std::size_t>(count) << 20, fill);
}

void work(const fs::path& folder, StopAt stop, std::atomic<bool>& resumed) {
    const fs::path table = folder / "STUDIES";
    switch (stop) {
        case StopAt::InsideALongWrite:
            platform::writeFileAtomically(table, [](std::FILE* out) {
                const std::string first = megabytes(1, 'a');
                std::fwrite(first.data(), 1, first.size(), out);
                std::fflush(out);
                ::raise(SIGSTOP);
                const std::string rest = megabytes(3, 'b');
                std::fwrite(rest.data(), 1, rest.size(), out);
            });
            return;
        case StopAt::BeforeARename:
            platform::writeFileAtomically(table, [](std::FILE* out) {
                const std::string whole = megabytes(2, 'c');
                std::fwrite(whole.data(), 1, whole.size(), out);
                std::fflush(out);
                ::raise(SIGSTOP);
            });
            return;
        case StopAt::InsideARenewal:
            resumed.wait(false);
            platform::writeFileAtomically(table, "written after the renewal");
            return;
    }
}

// Ends a child once `work` is done: exit code 0 when it held the folder and
// did it, 1 when it did not hold it, kRefusedExit when a write was refused as
// the folder lost, 2 on any other error.
[[noreturn]] void endAfter(const std::function<bool()>& work) {
    int code = 2;
    try {
        code = work() ? 0 : 1;
    } catch (const platform::EFolderNotHeld&) {
        code = kRefusedExit;
    } catch (...) {
    }
    ::_exit(code);
}

[[noreturn]] void holdAndWork(const fs::path& folder, const FileSystemRules& rules, StopAt stop,
                              int report) {
    const ScopedFileSystemRules disk(rules);
    actAsComputer("puesto-1", std::string(32, 'a'));
    platform::HoldPace::set(kOwnHoldTestPace);
    // The renewals begin while the start is still under way: a renewal
    // stops the holder only once it has told that it holds the folder.
    static std::atomic<bool> told{false};
    static std::atomic<bool> resumed{false};
    DatabaseHold::onStep([stop](std::string_view step) {
        if (stop != StopAt::InsideARenewal || step != "renewing" || !told || resumed) return;
        ::raise(SIGSTOP);
        resumed = true;
        resumed.notify_all();
    });
    endAfter([&] {
        const DatabaseHold hold(folder);
        if (!hold.taken()) return false;
        (void)!::write(report, &kTakenMark, 1);
        told = true;
        work(folder, stop, resumed);
        return true;
    });
}

// Another computer's program that asks about the hold, is answered Yes,
// takes it, writes a file there and keeps the hold.
[[noreturn]] void takeOverAndWrite(const fs::path& folder, const FileSystemRules& rules,
                                   int report) {
    const ScopedFileSystemRules disk(rules);
    actAsComputer("puesto-2", std::string(32, 'b'));
    platform::HoldPace::set(kOwnHoldTestPace);
    DatabaseHold hold(folder);
    if (hold.state() == DatabaseHold::State::HeldOnAnotherMachine) hold.takeOver();
    if (hold.taken()) {
        platform::writeFileAtomically(folder / "TAKEN", "the taker's");
        (void)!::write(report, &kWrittenMark, 1);
    }
    for (;;) ::pause();
}

// A forked child, killed and reaped with the object unless it was reaped.
class Forked {
public:
    explicit Forked(const std::function<void()>& child) : pid(::fork()) {
        if (pid == 0) child();
    }
    ~Forked() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    Forked(const Forked&) = delete;
    Forked& operator=(const Forked&) = delete;

    pid_t id() const { return pid; }
    // Its end, within the bound; the object no longer kills it.
    bool ended(int& status) {
        const bool reported = waitForChild(pid, status);
        pid = -1;
        return reported;
    }
    // Whether it stopped itself within the bound; what happened otherwise.
    // One that ended, or was killed at the bound, is no longer this
    // object's to kill: its number may be another process's by then.
    bool stops(std::string& otherwise) {
        int status = 0;
        if (!waitForChild(pid, status, WUNTRACED)) {
            pid = -1;
            otherwise = "it did not stop within the limit";
            return false;
        }
        if (WIFSTOPPED(status)) return true;
        pid = -1;
        otherwise = WIFEXITED(status)
                        ? "it exited with " + std::to_string(WEXITSTATUS(status))
                        : "it was killed by signal " + std::to_string(WTERMSIG(status));
        return false;
    }

private:
    pid_t pid;
};

char nextReport(int fd) {
    char byte = 0;
    return readFromChild(fd, &byte, 1) == 1 ? byte : '\0';
}

// The taker renews its hold meanwhile: the hold is compared by its program.
std::map<std::string, std::string> contentsButTheHold(const fs::path& folder) {
    auto contents = folderContents(folder);
    contents.erase("HOLD");
    return contents;
}

// The holder is stopped in the middle of its work for longer than a watch;
// meanwhile another computer's user answers Yes and that program takes the
// folder and writes there. Resumed, the holder writes nothing more: the
// folder stays as the taker left it, and the holder's work is refused.
TEST(OwnHold, AHolderStoppedAndTakenOverWritesNothingWhenItResumes) {
    const struct {
        const char* name;
        StopAt stop;
    } stops[] = {
        {"inside a long write", StopAt::InsideALongWrite},
        {"before a rename", StopAt::BeforeARename},
        {"inside a renewal", StopAt::InsideARenewal},
    };
    const struct {
        const char* name;
        FileSystemRules rules;
    } disks[] = {{"sshfs", kSshfs}, {"no locks", kNoLocks}};
    for (const auto& disk : disks) {
        for (const auto& row : stops) {
            SCOPED_TRACE(std::string(disk.name) + ", " + row.name);
            const TempFolder temp;
            const fs::path folder = madeFolder(temp / "database");
            int holderPipe[2];
            int takerPipe[2];
            ASSERT_EQ(::pipe(holderPipe), 0);
            ASSERT_EQ(::pipe(takerPipe), 0);
            Forked holder([&] { holdAndWork(folder, disk.rules, row.stop, holderPipe[1]); });
            const auto closePipes = [&] {
                for (const int fd : {holderPipe[0], holderPipe[1], takerPipe[0], takerPipe[1]})
                    ::close(fd);
            };
            std::string otherwise = "it did not tell that it holds the folder";
            const bool stopped = nextReport(holderPipe[0]) == kTakenMark && holder.stops(otherwise);
            EXPECT_TRUE(stopped) << "the holder holds, then stops in its work: " << otherwise;
            if (!stopped) {
                closePipes();
                continue;
            }
            const Forked taker([&] { takeOverAndWrite(folder, disk.rules, takerPipe[1]); });
            EXPECT_EQ(nextReport(takerPipe[0]), kWrittenMark);
            const auto before = contentsButTheHold(folder);
            ::kill(holder.id(), SIGCONT);
            int status = 0;
            EXPECT_TRUE(holder.ended(status));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kRefusedExit) << status;
            EXPECT_EQ(contentsButTheHold(folder), before);
            EXPECT_EQ(HoldOwner::parse(readWholeFile(folder / "HOLD")).value_or(HoldOwner{}).host,
                      "puesto-2");
            closePipes();
        }
    }
}

constexpr char kUnconfirmed = 'U';

// Holds the folder and writes until its renewals, failing from then on, are
// seen to fail: it reports that, and once told to go on, writes again.
[[noreturn]] void holdWithFailingRenewals(const fs::path& folder, const FileSystemRules& rules,
                                          int report, int go) {
    actAsComputer("puesto-1", std::string(32, 'a'));
    platform::HoldPace::set(kOwnHoldTestPace);
    const ScopedFileSystemRules disk(rules);
    endAfter([&] {
        const DatabaseHold hold(folder);
        if (!hold.taken()) return false;
        FileSystemRules failing = rules;
        failing.pwriteError = EIO;
        const ScopedFileSystemRules renewalsFail(failing);
        for (;;) {
            const OperationLeaving wait(0ms);
            try {
                platform::writeFileAtomically(folder / "STUDIES", "before the failure");
            } catch (const platform::EFolderUnreachable&) {
                break;
            } catch (const ESystemCallError&) {
                // The save's own writes fail on that disk as well.
            }
        }
        (void)!::write(report, &kUnconfirmed, 1);
        char byte = 0;
        (void)!::read(go, &byte, 1);
        platform::writeFileAtomically(folder / "STUDIES", "after the take-over");
        return true;
    });
}

// A holder at work whose renewals stop reaching the disk: other computers
// see no renewal, and one of them, answered Yes, takes the folder over and
// writes there. The holder writes nothing from then on: its writes wait for
// a renewal that reaches the disk, and are refused meanwhile, then as lost.
TEST(OwnHold, AHolderWhoseRenewalsFailWritesNothingOnceAnotherProgramHolds) {
    const struct {
        const char* name;
        FileSystemRules rules;
    } disks[] = {{"sshfs", kSshfs}, {"no locks", kNoLocks}};
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        int holderPipe[2];
        int goPipe[2];
        int takerPipe[2];
        ASSERT_EQ(::pipe(holderPipe), 0);
        ASSERT_EQ(::pipe(goPipe), 0);
        ASSERT_EQ(::pipe(takerPipe), 0);
        Forked holder(
            [&] { holdWithFailingRenewals(folder, disk.rules, holderPipe[1], goPipe[0]); });
        EXPECT_EQ(nextReport(holderPipe[0]), kUnconfirmed);
        const Forked taker([&] { takeOverAndWrite(folder, disk.rules, takerPipe[1]); });
        EXPECT_EQ(nextReport(takerPipe[0]), kWrittenMark);
        const auto before = contentsButTheHold(folder);
        (void)!::write(goPipe[1], &kWrittenMark, 1);
        int status = 0;
        EXPECT_TRUE(holder.ended(status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kRefusedExit) << status;
        EXPECT_EQ(contentsButTheHold(folder), before);
        EXPECT_EQ(HoldOwner::parse(readWholeFile(folder / "HOLD")).value_or(HoldOwner{}).host,
                  "puesto-2");
        for (const int fd :
             {holderPipe[0], holderPipe[1], goPipe[0], goPipe[1], takerPipe[0], takerPipe[1]})
            ::close(fd);
    }
}

// A folder that answers slowly, each renewal of the hold taking three renewal
// periods there (a share answering every request late): the hold stays
// confirmed throughout, so that the folder answers for the work begun there
// (heldFolders::answersNow) and its writes go on without a look of their
// own. Seen at each renewal, while it is being written. In a child: the
// start leaves its calls' thread behind.
TEST(OwnHold, AHoldOverAFolderAnsweringSlowlyStaysConfirmed) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const pid_t child = ::fork();
    if (child == 0) {
        HoldPace slow = kOwnHoldTestPace;
        slow.renewal = 200ms;
        slow.watch = 10min;
        platform::HoldPace::set(slow);
        constexpr int kRenewals = 8;
        std::mutex guard;
        std::condition_variable renewed;
        std::string confirmed;
        const ScopedSteps steps([&](std::string_view step) {
            if (step != "renewing") return;
            const bool answers = platform::heldFolders::answersNow(folder / "STUDIES");
            std::this_thread::sleep_for(3 * slow.renewal);
            const std::lock_guard lock(guard);
            confirmed += answers ? 'y' : 'n';
            renewed.notify_all();
        });
        endAfter([&] {
            const DatabaseHold hold(folder, kPatientWait);
            if (!hold.taken()) return false;
            std::unique_lock lock(guard);
            renewed.wait(lock, [&] { return confirmed.size() >= kRenewals; });
            // The first renewal may find none yet: the hold is confirmed by one.
            const bool kept = confirmed.find('n', 2) == std::string::npos;
            if (!kept) std::fprintf(stderr, "confirmed at each renewal: %s\n", confirmed.c_str());
            return kept;
        });
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

#include "platform/hold/OwnHold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/HeldFolders.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/HoldPace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseHold;
using platform::FolderLoss;
using platform::HoldOwner;
using platform::OwnHold;
using namespace std::chrono_literals;

// Renewals and watches short, a look again at once: the cases below hold
// each side still instead of waiting.
const platform::HoldPace kTestPace{20ms, 150ms, 5000ms, 0ms};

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

class ScopedSteps {
public:
    explicit ScopedSteps(std::function<void(std::string_view)> hook) {
        DatabaseHold::onStep(std::move(hook));
    }
    ~ScopedSteps() { DatabaseHold::onStep({}); }
    ScopedSteps(const ScopedSteps&) = delete;
    ScopedSteps& operator=(const ScopedSteps&) = delete;
};

HoldOwner anotherComputer() {
    HoldOwner owner;
    owner.stamp = "4242 100 another-boot";
    owner.host = "puesto-2";
    owner.machine = "0123456789abcdef0123456789abcdef";
    owner.user = "ana";
    owner.since = 1765796400;
    owner.renewal = 7;
    return owner;
}

// `text` put in the place of `name` at once, as a program of another
// computer publishes its file.
void putInPlace(const fs::path& name, const std::string& text) {
    writeWholeFile(name.string() + ".new", text);
    fs::rename(name.string() + ".new", name);
}

// What a renewal finds when the hold's name is changed before it looks, and
// changed again, if at all, before it looks a second time.
TEST(OwnHold, ANameMissingOrChangedForAMomentIsNoLossAnotherProgramsHoldIs) {
    const struct {
        const char* name;
        FileSystemRules disk;
        std::function<void(const fs::path& hold)> change;
        std::function<void(const fs::path& hold)> beforeSecondLook;
        std::optional<FolderLoss> loss;
        int looks;
    } rows[] = {
        {"moved aside and put back",
         {},
         [](const fs::path& hold) { fs::rename(hold, hold.string() + ".aside"); },
         [](const fs::path& hold) { fs::rename(hold.string() + ".aside", hold); },
         std::nullopt,
         2},
        {"moved aside for good",
         {},
         [](const fs::path& hold) { fs::rename(hold, hold.string() + ".aside"); },
         [](const fs::path&) {},
         FolderLoss::Gone,
         2},
        {"its folder removed",
         {},
         [](const fs::path& hold) { fs::remove_all(hold.parent_path()); },
         [](const fs::path&) {},
         FolderLoss::Gone,
         2},
        {"another program's hold in its place",
         {},
         [](const fs::path& hold) { putInPlace(hold, anotherComputer().text()); },
         [](const fs::path&) {},
         FolderLoss::TakenOver,
         1},
        {"another program's hold in its place, node numbers kept by name", kSshfs,
         [](const fs::path& hold) { putInPlace(hold, anotherComputer().text()); },
         [](const fs::path&) {}, FolderLoss::TakenOver, 1},
        {"a file naming nobody in its place",
         {},
         [](const fs::path& hold) { putInPlace(hold, "not a hold\n"); },
         [](const fs::path&) {},
         FolderLoss::Replaced,
         2},
        {"a copy of its text in another file",
         {},
         [](const fs::path& hold) { putInPlace(hold, readWholeFile(hold)); },
         [](const fs::path&) {},
         FolderLoss::Replaced,
         2},
    };
    const ScopedPace pace(kTestPace);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const fs::path hold = madeFolder(temp / "database") / "HOLD";
        HoldOwner own = HoldOwner::ofThisProcess();
        own.renewal = 0;
        writeWholeFile(hold, own.text());
        const ScopedFileSystemRules disk(row.disk);
        OwnHold held(hold, ::open(hold.c_str(), O_RDWR | O_CLOEXEC), own);
        ASSERT_TRUE(held.renew()) << "its own hold, untouched";
        int looks = 1;
        const ScopedSteps steps([&](std::string_view step) {
            if (step != "looking again") return;
            ++looks;
            row.beforeSecondLook(hold);
        });
        row.change(hold);
        EXPECT_EQ(held.renew(), !row.loss);
        EXPECT_EQ(held.loss(), row.loss);
        EXPECT_EQ(looks, row.looks);
        EXPECT_EQ(held.confirm(), !row.loss) << "a loss is for good";
    }
}

// Where a name keeps its node number when another file takes its place, two
// programs answered Yes over one dead hold may each publish theirs: the one
// whose text the name does not give looks again, and is asked about the
// other's hold instead of going on.
TEST(OwnHold, AHoldJustTakenThatTheNameDoesNotGiveIsNotTaken) {
    const ScopedPace pace(kTestPace);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const ScopedFileSystemRules disk(kSshfs);
    bool replaced = false;
    const ScopedSteps steps([&](std::string_view step) {
        if (step != "created and locked" || replaced) return;
        replaced = true;
        putInPlace(folder / "HOLD", anotherComputer().text());
    });
    const DatabaseHold hold(folder, 300ms);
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
    const ScopedPace pace(kTestPace);
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    HoldOwner dead = anotherComputer();
    dead.host = "puesto-3";
    writeWholeFile(folder / "HOLD", dead.text());
    const ScopedFileSystemRules disk(kSshfs);
    DatabaseHold hold(folder, 300ms);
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

constexpr int kRefused = 7;
constexpr char kTaken = 'T';
constexpr char kWritten = 'W';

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

[[noreturn]] void holdAndWork(const fs::path& folder, const FileSystemRules& rules, StopAt stop,
                              int report) {
    const ScopedFileSystemRules disk(rules);
    HoldOwner::actAsComputer("puesto-1", std::string(32, 'a'));
    platform::HoldPace::set(kTestPace);
    static std::atomic<bool> resumed{false};
    DatabaseHold::onStep([stop](std::string_view step) {
        if (stop != StopAt::InsideARenewal || step != "renewing" || resumed) return;
        ::raise(SIGSTOP);
        resumed = true;
        resumed.notify_all();
    });
    int code = 1;
    try {
        const DatabaseHold hold(folder);
        if (hold.taken()) {
            (void)!::write(report, &kTaken, 1);
            work(folder, stop, resumed);
            code = 0;
        }
    } catch (const platform::EFolderNotHeld&) {
        code = kRefused;
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

// Another computer's program that asks about the hold, is answered Yes,
// takes it, writes a file there and keeps the hold.
[[noreturn]] void takeOverAndWrite(const fs::path& folder, const FileSystemRules& rules,
                                   int report) {
    const ScopedFileSystemRules disk(rules);
    HoldOwner::actAsComputer("puesto-2", std::string(32, 'b'));
    platform::HoldPace::set(kTestPace);
    DatabaseHold hold(folder);
    if (hold.state() == DatabaseHold::State::HeldOnAnotherMachine) hold.takeOver();
    if (hold.taken()) {
        platform::writeFileAtomically(folder / "TAKEN", "the taker's");
        (void)!::write(report, &kWritten, 1);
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
            int status = 0;
            const bool stopped = nextReport(holderPipe[0]) == kTaken &&
                                 waitForChild(holder.id(), status, WUNTRACED) && WIFSTOPPED(status);
            EXPECT_TRUE(stopped) << "the holder holds, then stops in its work";
            if (!stopped) {
                closePipes();
                continue;
            }
            const Forked taker([&] { takeOverAndWrite(folder, disk.rules, takerPipe[1]); });
            EXPECT_EQ(nextReport(takerPipe[0]), kWritten);
            const auto before = contentsButTheHold(folder);
            ::kill(holder.id(), SIGCONT);
            EXPECT_TRUE(holder.ended(status));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kRefused) << status;
            EXPECT_EQ(contentsButTheHold(folder), before);
            EXPECT_EQ(HoldOwner::parse(readWholeFile(folder / "HOLD")).value_or(HoldOwner{}).host,
                      "puesto-2");
            closePipes();
        }
    }
}

}  // namespace

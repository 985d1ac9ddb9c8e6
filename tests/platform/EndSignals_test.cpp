#include "platform/end/EndSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/HoldOwners.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Tells the parent that the child is ready, then waits to be ended.
[[noreturn]] void readyForSignals(int tell) {
    const char byte = 1;
    (void)!::write(tell, &byte, 1);
    for (;;) ::pause();
}

// A forked child running `body`, which calls readyForSignals once it is
// ready; a body that returns or throws ends the child with exit code 3.
class Child {
public:
    explicit Child(const std::function<void(int tell)>& body) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            // As a session starts a program: a test runner started in the
            // background may have SIGINT ignored, which would be kept.
            for (const int number : kEndSignals) ::signal(number, SIG_DFL);
            try {
                body(ends[1]);
            } catch (...) {
            }
            ::_exit(3);
        }
        ::close(ends[1]);
        told = ends[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            waitForChild(pid, status);
        }
        ::close(told);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool ready() {
        char byte = 0;
        return readFromChild(told, &byte, 1) == 1;
    }
    void send(int number) const { ::kill(pid, number); }
    // What `number` ended it with: the signal it died of, or 0 when it
    // ended otherwise or not within the limit.
    int endedBy(int number) {
        send(number);
        return diedOf();
    }
    // The signal it died of, or 0 when it ended otherwise or not within the
    // limit.
    int diedOf() {
        int status = 0;
        const bool ended = waitForChild(pid, status);
        pid = -1;
        return ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t pid = -1;
    int told = -1;
};

// A database folder with a table, and what it holds but the hold.
fs::path databaseIn(const TempFolder& temp) {
    const fs::path folder = madeFolder(temp / "db");
    writeWholeFile(folder / "STUDIES", "a table");
    return folder;
}

std::map<std::string, std::string> withoutHold(std::map<std::string, std::string> contents) {
    contents.erase(platform::DatabaseHold::kFileName);
    return contents;
}

// Longer than any test waits: only a second signal ends the process sooner.
constexpr auto kNoLimit = std::chrono::minutes(10);
// A let-go that does not finish in this time is abandoned.
constexpr auto kBriefLimit = std::chrono::milliseconds(100);

// The child watches the signals, holds `folder`, runs `held` and waits.
void holdAndWait(const fs::path& folder, int tell, const std::function<void()>& held = {},
                 std::chrono::milliseconds letGoLimit = platform::boundedEnd::kLimit,
                 std::chrono::milliseconds sameEnd = platform::EndSignals::kSameEnd) {
    const platform::EndSignals watched(letGoLimit, sameEnd);
    const platform::DatabaseHold hold(folder);
    if (!hold.taken()) return;
    if (held) held();
    readyForSignals(tell);
}

}  // namespace

// Each signal ends a process that holds a database: the hold file is gone,
// nothing else in the folder changed, and the process died of that signal.
TEST(EndSignals, AHolderLetsGoOfItsDatabaseAndDiesOfTheSignal) {
    for (const int number : kEndSignals) {
        SCOPED_TRACE(::strsignal(number));
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        Child child([&folder](int tell) { holdAndWait(folder, tell); });
        ASSERT_TRUE(child.ready());
        ASSERT_TRUE(fs::exists(folder / platform::DatabaseHold::kFileName));
        const auto before = withoutHold(folderContents(folder));
        EXPECT_EQ(child.endedBy(number), number);
        EXPECT_EQ(folderContents(folder), before);
    }
}

// A signal before any hold is taken lets go of nothing and still ends the
// process with that signal.
TEST(EndSignals, ASignalBeforeAnyHoldEndsTheProcessAsWell) {
    for (const int number : kEndSignals) {
        SCOPED_TRACE(::strsignal(number));
        Child child([](int tell) {
            const platform::EndSignals watched;
            readyForSignals(tell);
        });
        ASSERT_TRUE(child.ready());
        EXPECT_EQ(child.endedBy(number), number);
    }
}

// A second signal past the end's first second (an impatient user presses
// Ctrl+C again) ends the process at once, of that signal, whatever the
// first one waits for: here a let-go that hangs. Nothing was written after
// the first: the hold stays where it was.
TEST(EndSignals, ASecondSignalPastTheSameEndEndsTheProcessAtOnce) {
    const struct {
        int first;
        int second;
    } cases[] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}, {SIGINT, SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::strsignal(c.first));
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        Child child([&folder](int tell) {
            holdAndWait(
                folder, tell,
                [tell] {
                    platform::DatabaseHold::onStep([tell](std::string_view step) {
                        if (step != "letting go") return;
                        const char byte = 1;
                        (void)!::write(tell, &byte, 1);
                        for (;;) ::pause();
                    });
                },
                kNoLimit, std::chrono::milliseconds(0));
        });
        ASSERT_TRUE(child.ready());
        const auto before = withoutHold(folderContents(folder));
        child.send(c.first);
        ASSERT_TRUE(child.ready()) << "the let-go begins, and hangs";
        EXPECT_EQ(child.endedBy(c.second), c.second);
        EXPECT_EQ(withoutHold(folderContents(folder)), before);
        EXPECT_TRUE(fs::exists(folder / platform::DatabaseHold::kFileName));
    }
}

// A signal while the renewal's write hangs (a network folder that stopped
// answering): the let-go, which waits for the renewal, is abandoned once its
// limit is over, and the process dies of the signal all the same. The hold
// it leaves is this computer's next start's to take back without a word.
TEST(EndSignals, ASignalWhileTheRenewalHangsEndsTheProcessWithinTheLimit) {
    for (const int number : kEndSignals) {
        SCOPED_TRACE(::strsignal(number));
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        Child child([&folder](int tell) {
            platform::HoldPace pace;
            pace.renewal = std::chrono::milliseconds(20);
            platform::HoldPace::set(pace);
            holdAndWait(
                folder, tell,
                [tell] {
                    // The write hangs from the renewal's step on: one begun
                    // before would hang unseen.
                    std::atomic<bool> renewing{false};
                    std::optional<ScopedFileSystemRules> stopped;
                    platform::DatabaseHold::onStep([&](std::string_view step) {
                        if (step != "renewing" || renewing) return;
                        FileSystemRules hanging;
                        hanging.positionedWritesHang = true;
                        stopped.emplace(hanging);
                        renewing = true;
                        renewing.notify_all();
                    });
                    renewing.wait(false);
                    readyForSignals(tell);
                },
                kBriefLimit);
        });
        ASSERT_TRUE(child.ready());
        const auto before = folderContents(folder);
        EXPECT_EQ(child.endedBy(number), number);
        EXPECT_EQ(folderContents(folder), before);
        const platform::DatabaseHold next(folder);
        EXPECT_TRUE(next.taken());
    }
}

// A program that asked to save first: a signal has its saves made (here on
// a thread of their own, as the window's thread would) before writes end,
// and they reach the held folder; a save that never finishes holds the end
// up no longer than half the limit, and the let-go still comes. The
// program's own limit: a loaded machine's save and let-go fit in it.
TEST(EndSignals, ASignalHasTheProgramSaveFirstWithinTheLimit) {
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "the save finishes" : "the save never finishes");
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        Child child([&folder, finishes](int tell) {
            holdAndWait(folder, tell, [&folder, finishes, tell] {
                const platform::EndSignals::SaveFirst saveFirst([&folder, finishes] {
                    if (!finishes) return;
                    std::thread([&folder] {
                        platform::writeFileAtomically(folder / "SAVED", "changes");
                        platform::EndSignals::saved();
                    }).detach();
                });
                readyForSignals(tell);
            });
        });
        ASSERT_TRUE(child.ready());
        EXPECT_EQ(child.endedBy(SIGTERM), SIGTERM);
        EXPECT_EQ(fs::exists(folder / "SAVED"), finishes);
        EXPECT_FALSE(fs::exists(folder / platform::DatabaseHold::kFileName));
    }
}

// Tells the parent through `tell`.
void tellParent(int tell) {
    const char byte = 1;
    (void)!::write(tell, &byte, 1);
}

// A logout sends SIGTERM and SIGHUP together: a second signal within the
// end's first second asks for the same end, which goes on. The saves are
// made (here they wait for the second signal to have come: the watcher logs
// it), the hold is let go and the process dies of the first signal.
TEST(EndSignals, ASecondSignalWithinTheSameEndDoesNotCutTheSavesShort) {
    TempFolder temp;
    const fs::path folder = databaseIn(temp);
    Child child([&folder](int tell) {
        int secondCame[2];
        if (::pipe(secondCame) != 0) return;
        platform::setLogSink([in = secondCame[1]](const platform::LogRecord& record) {
            if (record.text.find("the same end") != std::string::npos) tellParent(in);
        });
        holdAndWait(
            folder, tell,
            [&folder, tell, out = secondCame[0]] {
                const platform::EndSignals::SaveFirst saveFirst([&folder, tell, out] {
                    std::thread([&folder, tell, out] {
                        tellParent(tell);
                        char byte = 0;
                        if (::read(out, &byte, 1) != 1) return;
                        platform::writeFileAtomically(folder / "SAVED", "changes");
                        platform::EndSignals::saved();
                    }).detach();
                });
                readyForSignals(tell);
            },
            kNoLimit, kNoLimit);
    });
    ASSERT_TRUE(child.ready());
    child.send(SIGTERM);
    ASSERT_TRUE(child.ready()) << "the saves begin";
    EXPECT_EQ(child.endedBy(SIGHUP), SIGTERM);
    EXPECT_EQ(readWholeFile(folder / "SAVED"), "changes");
    EXPECT_FALSE(fs::exists(folder / platform::DatabaseHold::kFileName));
}

// An end forced before the saves are done (a second signal past the end's
// first second, or the saves' time over) names in the log, each by name,
// what the saves were writing; nothing says that it was saved.
TEST(EndSignals, AForcedEndNamesWhatTheSavesDrop) {
    const struct {
        const char* name;
        std::chrono::milliseconds letGoLimit;
        std::chrono::milliseconds sameEnd;
        int second;  // 0: none
        int diesOf;
    } cases[] = {
        {"a second signal", kNoLimit, std::chrono::milliseconds(0), SIGINT, SIGINT},
        {"the saves' time over", kBriefLimit, kNoLimit, 0, SIGTERM},
    };
    const std::string unsaved = "las clases de latidos (00000001.class)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        const fs::path logged = temp / "log";
        Child child([&](int tell) {
            const int log = ::open(logged.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            platform::setLogSink([log](const platform::LogRecord& record) {
                const std::string line = record.text + "\n";
                (void)!::write(log, line.data(), line.size());
            });
            // The saves begin and never end: they name what they write
            // before the watcher waits for them.
            std::optional<platform::unsavedWork::SavingAtTheEnd> saving;
            holdAndWait(
                folder, tell,
                [tell, &unsaved, &saving] {
                    const platform::EndSignals::SaveFirst saveFirst([tell, &unsaved, &saving] {
                        saving.emplace(std::vector<std::string>{unsaved});
                        tellParent(tell);
                    });
                    readyForSignals(tell);
                },
                c.letGoLimit, c.sameEnd);
        });
        ASSERT_TRUE(child.ready());
        child.send(SIGTERM);
        ASSERT_TRUE(child.ready()) << "the saves begin";
        EXPECT_EQ(c.second != 0 ? child.endedBy(c.second) : child.diedOf(), c.diesOf);
        const std::string log = readWholeFile(logged);
        EXPECT_NE(log.find("not saved, the end came first ("), std::string::npos) << log;
        EXPECT_NE(log.find("): " + unsaved + "\n"), std::string::npos) << log;
    }
}

// A signal that comes while a start takes back a dead hold, at each step of
// it: the start goes no further and takes no folder, nothing more is
// written (the dead hold stays, moved aside or not, and so does the start's
// mark), and the process dies of the signal.
TEST(EndSignals, ASignalDuringATakeBackWritesNothingMore) {
    const struct {
        const char* step;
        const char* deadHoldAt;
    } steps[] = {{"marked", "HOLD"}, {"locked", "HOLD"}, {"moved", "HOLD.removed"}};
    for (const auto& row : steps) {
        SCOPED_TRACE(row.step);
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        const std::string dead = endedProgramHere().text();
        writeWholeFile(folder / platform::DatabaseHold::kFileName, dead);
        Child child([&folder, &row](int) {
            const platform::EndSignals watched(kBriefLimit);
            platform::DatabaseHold::onStep([&row](std::string_view step) {
                if (step == row.step) ::raise(SIGTERM);
            });
            try {
                const platform::DatabaseHold hold(folder);
            } catch (const platform::EFolderNotHeld&) {
            }
            for (;;) ::pause();
        });
        EXPECT_EQ(child.diedOf(), SIGTERM);
        std::map<std::string, std::string> byKind;
        for (const auto& [name, text] : folderContents(folder))
            byKind[name.starts_with("HOLD.") ? name.substr(0, name.rfind('.')) : name] = text;
        EXPECT_EQ(byKind.size(), 3u);
        EXPECT_EQ(byKind["STUDIES"], "a table");
        EXPECT_EQ(byKind[row.deadHoldAt], dead);
        EXPECT_EQ(byKind.count(platform::HoldNames::kMark), 1u) << "the start's mark stays";
    }
}

// A signal the process was started with ignored (nohup) stays ignored; the
// others still end it.
TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    const struct {
        int ignored;
        int ending;
    } cases[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGHUP}, {SIGTERM, SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::strsignal(c.ignored));
        TempFolder temp;
        const fs::path folder = databaseIn(temp);
        Child child([&folder, &c](int tell) {
            ::signal(c.ignored, SIG_IGN);
            holdAndWait(folder, tell, [&c] { ::raise(c.ignored); });
        });
        ASSERT_TRUE(child.ready());
        EXPECT_TRUE(fs::exists(folder / platform::DatabaseHold::kFileName));
        const auto before = withoutHold(folderContents(folder));
        EXPECT_EQ(child.endedBy(c.ending), c.ending);
        EXPECT_EQ(folderContents(folder), before);
    }
}

// A child forked by a holder and not yet running its own program dies of a
// signal as it would have without the watch, and its parent keeps its hold
// until a signal of its own ends it.
TEST(EndSignals, AForkedChildDiesOfItsSignalAndItsParentKeepsTheHold) {
    TempFolder temp;
    const fs::path folder = databaseIn(temp);
    Child holder([&folder](int tell) {
        holdAndWait(folder, tell, [] {
            const pid_t forked = ::fork();
            if (forked == 0) {
                ::raise(SIGTERM);
                ::_exit(0);
            }
            int status = 0;
            if (!waitForChild(forked, status) || !WIFSIGNALED(status) ||
                WTERMSIG(status) != SIGTERM)
                ::_exit(4);
        });
    });
    ASSERT_TRUE(holder.ready());
    EXPECT_TRUE(fs::exists(folder / platform::DatabaseHold::kFileName));
    const auto before = withoutHold(folderContents(folder));
    EXPECT_EQ(holder.endedBy(SIGINT), SIGINT);
    EXPECT_EQ(folderContents(folder), before);
}

// The signals' earlier dispositions come back when the watch ends, and a
// process watches them once at a time.
TEST(EndSignals, TheEarlierDispositionsComeBackAtTheEnd) {
    const auto handlerOf = [](int number) {
        struct sigaction now {};
        ::sigaction(number, nullptr, &now);
        return now.sa_handler;
    };
    std::vector<struct sigaction> saved(std::size(kEndSignals));
    for (std::size_t i = 0; i < saved.size(); ++i) ::sigaction(kEndSignals[i], nullptr, &saved[i]);
    const auto own = [](int) {};
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, +own);
    {
        const platform::EndSignals watched;
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGINT), +own);
        EXPECT_THROW(platform::EndSignals(), std::logic_error);
    }
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGINT), +own);
    for (std::size_t i = 0; i < saved.size(); ++i) ::sigaction(kEndSignals[i], &saved[i], nullptr);
}

#include "platform/HeldCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/HeldFolders.h"
#include "platform/WriteOperation.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

// A call meant to return is waited for, however loaded the machine; one
// meant to be abandoned is made in an operation whose bound leaves kWait
// (BoundLeaving).
constexpr auto kWait = 300ms;
constexpr std::chrono::milliseconds kPatient = std::chrono::minutes(10);

class BoundLeaving {
public:
    BoundLeaving() { WriteOperation::waited(kPatient - kWait); }

private:
    const WriteOperation operation;
};

// A holder that confirms at once: only the calls themselves may hang.
class Answering : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point) override { return Answer::Held; }
    std::chrono::milliseconds answerWait() const override { return kPatient; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// `folder` held, and the test's thread routed, for the life of the object;
// the waits the watcher is told of counted.
class RoutedHolding {
public:
    explicit RoutedHolding(const fs::path& folder) : folder(folder) {
        platform::heldFolders::add(folder, std::make_shared<Answering>());
        platform::heldCalls::routeThisThread();
        platform::heldFolders::setWaitWatcher([this](const fs::path&, bool waiting) {
            if (!waiting) ++waits;
        });
    }
    ~RoutedHolding() {
        platform::heldFolders::setWaitWatcher({});
        platform::heldCalls::routeNoThread();
        platform::heldFolders::remove(folder);
    }
    RoutedHolding(const RoutedHolding&) = delete;
    RoutedHolding& operator=(const RoutedHolding&) = delete;

    int waits = 0;

private:
    fs::path folder;
};

// A call held up until the test lets it go, as a server that stopped
// answering holds it. Shared with the call, which may outlive the test's
// look at it.
class Gate {
public:
    void pass() {
        std::unique_lock lock(guard);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool enteredAndLetGo() {
        std::unique_lock lock(guard);
        open = true;
        changed.notify_all();
        return entered;
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

// The routed thread's call on a held folder is made on another thread; its
// result, errno and exception come back as if made here. Elsewhere, and
// from any other thread, calls are made where they are asked.
TEST(HeldCalls, OnlyTheRoutedThreadsCallsOnHeldFoldersAreMadeElsewhere) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto madeOn = [](const fs::path& path) {
        return platform::heldCalls::make(path, [] {
            errno = EACCES;
            return std::this_thread::get_id();
        });
    };
    const std::thread::id here = std::this_thread::get_id();
    EXPECT_NE(madeOn(folder / "STUDIES"), here);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(madeOn(temp / "elsewhere"), here);
    std::thread other([&] { EXPECT_EQ(madeOn(folder / "STUDIES"), std::this_thread::get_id()); });
    other.join();
    EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                           []() -> int { throw EHolterError("thrown there"); }),
                 EHolterError);
    EXPECT_EQ(held.waits, 0) << "a call that returns at once is no wait";
}

// A call asked for while another waits (a window painted meanwhile reads
// its data) is made on a thread of its own, and both give back their
// results.
TEST(HeldCalls, ACallAskedForWhileAnotherWaitsIsMadeOnAThreadOfItsOwn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    std::optional<std::thread::id> inner;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
        if (!waiting || inner) return;
        inner = platform::heldCalls::make(folder / "00000001.ecg",
                                          [] { return std::this_thread::get_id(); });
        gate->enteredAndLetGo();
    });
    const std::thread::id outer = platform::heldCalls::make(folder / "STUDIES", [gate] {
        gate->pass();
        return std::this_thread::get_id();
    });
    ASSERT_TRUE(inner);
    EXPECT_NE(*inner, outer);
    EXPECT_NE(*inner, std::this_thread::get_id());
}

// A call that does not return within the operation's bound is abandoned:
// the routed thread is told (EFolderUnreachable, the watcher meanwhile),
// nothing after it in the operation is written, and once the operation is
// over the next call goes on, on a new thread, while the abandoned one
// returns when it may, its result thrown away.
TEST(HeldCalls, ACallThatDoesNotReturnIsAbandonedAndNothingAfterItIsWritten) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    {
        const BoundLeaving step;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                               [gate] {
                                                   gate->pass();
                                                   return 1;
                                               }),
                     platform::EFolderUnreachable);
        EXPECT_GE(std::chrono::steady_clock::now() - began, kWait);
        EXPECT_EQ(held.waits, 1);
        EXPECT_THROW(platform::writeFileAtomically(folder / "PATIENTS", "after"),
                     platform::EFolderUnreachable);
    }
    EXPECT_EQ(platform::heldCalls::callsHeldInKernel(), 1);
    EXPECT_THROW(platform::heldCalls::make(folder / "PATIENTS", [] { return 1; }),
                 platform::EFolderUnreachable)
        << "refused at once while a call is held";
    EXPECT_TRUE(gate->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_TRUE(platform::listFiles(folder, "*").empty()) << "nothing written after it";
    platform::writeFileAtomically(folder / "PATIENTS", "next");
    EXPECT_EQ(readWholeFile(folder / "PATIENTS"), "next");
}

// A door's own look at a name (a stat the server holds up) holds up the
// routed thread no longer than the bound either.
TEST(HeldCalls, ALookAtANameThatHangsIsAbandonedWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const fs::path hung = folder / "00000001.ecg";
    const auto gate = std::make_shared<Gate>();
    FileSystemRules rules;
    rules.onStat = [gate, name = hung.string()](const char* path) {
        if (name != path) return;
        // Kept while it waits: the rules may end meanwhile.
        const std::shared_ptr<Gate> kept = gate;
        kept->pass();
    };
    const ScopedFileSystemRules server(rules);
    {
        const RoutedHolding held(folder);
        const BoundLeaving look;
        EXPECT_THROW(platform::lookAt(hung), platform::EFolderUnreachable);
        EXPECT_EQ(held.waits, 1);
    }
    EXPECT_TRUE(gate->enteredAndLetGo());
    EXPECT_TRUE(abandonedCallsReturned());
}

}  // namespace

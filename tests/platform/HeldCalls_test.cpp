#include "platform/HeldCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/HeldFolders.h"
#include "platform/WriteOperation.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/Gate.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

constexpr auto kWait = kRoutedWait;

// The routed thread's call on a held folder is made on another thread; its
// result, errno and exception come back as if made here. Elsewhere, and
// from any other thread, calls are made where they are asked.
TEST(HeldCalls, OnlyTheRoutedThreadsCallsOnHeldFoldersAreMadeElsewhere) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    // A call that returns at once is no wait; on a loaded machine one may
    // take its first slice (100 ms) all the same, and is then told as one.
    std::atomic<int> slow = 0;
    const auto timed = [&slow](const auto& call) {
        const auto began = std::chrono::steady_clock::now();
        const auto counted = [&] {
            if (std::chrono::steady_clock::now() - began > 100ms) ++slow;
        };
        try {
            const auto result = call();
            counted();
            return result;
        } catch (...) {
            counted();
            throw;
        }
    };
    const auto madeOn = [&timed](const fs::path& path) {
        return timed([&path] {
            return platform::heldCalls::make(path, [] {
                errno = EACCES;
                return std::this_thread::get_id();
            });
        });
    };
    const std::thread::id here = std::this_thread::get_id();
    EXPECT_NE(madeOn(folder / "STUDIES"), here);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(madeOn(temp / "elsewhere"), here);
    std::thread other([&] { EXPECT_EQ(madeOn(folder / "STUDIES"), std::this_thread::get_id()); });
    other.join();
    EXPECT_THROW(timed([&folder] {
                     return platform::heldCalls::make(
                         folder / "STUDIES", []() -> int { throw EHolterError("thrown there"); });
                 }),
                 EHolterError);
    EXPECT_LE(held.waits, slow.load()) << "a call that returns at once is no wait";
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

/*
 * Registers a folder with a holder, routes the constructing thread's calls and counts the waits
 * reported; the destructor takes the three back. BoundLeaving shortens one operation's bound, and
 * abandonedCallsReturned polls until the kernel holds no call.
 */
#include "tests/support/RoutedHolding.h"

#include <memory>
#include <optional>
#include <thread>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "tests/support/AnsweringHolder.h"
#include "tests/support/NetworkFolder.h"

RoutedHolding::RoutedHolding(const std::filesystem::path& folder,
                             std::chrono::milliseconds answerWait, bool readsFromMemory)
    : folder(folder) {
    const auto holder = std::make_shared<AnsweringHolder>(answerWait);
    if (readsFromMemory)
        platform::heldFolders::add(folder, holder, platform::heldFolders::diskOf(folder));
    else
        addNetworkFolder(folder, holder);
    platform::heldCalls::routeThisThread();
    platform::heldFolders::setWaitWatcher([this](const std::filesystem::path&, bool waiting) {
        // Counted at the report with `waiting` false, so a wait still going on is not in the
        // number yet.
        if (!waiting) ++waits;
    });
}

RoutedHolding::~RoutedHolding() {
    // The watcher captures `this`, so it must be gone before the object is.
    platform::heldFolders::setWaitWatcher({});
    platform::heldCalls::routeNoThread();
    platform::heldFolders::remove(folder);
}

BoundLeaving::BoundLeaving(std::chrono::milliseconds left) {
    // The member `operation` is already open here and is charged with time as if spent: for 300 ms
    // left, 600,000 - 300 = 599,700 ms.
    platform::heldFolders::WriteOperation::waited(kRoutedPatience - left);
}

bool abandonedCallsReturned() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (platform::heldCalls::callsHeldInKernel() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked again, since the loop also ends at its limit.
    return platform::heldCalls::callsHeldInKernel() == 0;
}

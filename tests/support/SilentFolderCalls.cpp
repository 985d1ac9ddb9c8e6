#include "tests/support/SilentFolderCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "tests/support/RoutedHolding.h"

SilentFolderCalls::SilentFolderCalls(const std::filesystem::path& folder) {
    platform::heldCalls::routeThisThread();
    while (!holdCall(folder)) {
    }
}

bool SilentFolderCalls::holdCall(const std::filesystem::path& folder) {
    call = std::make_shared<Gate>();
    {
        // Inside an operation whose bound is spent, the call is abandoned
        // after one slice, whatever the holder's wait.
        const platform::heldFolders::WriteOperation spent;
        platform::heldFolders::WriteOperation::waited(std::chrono::hours(24));
        try {
            platform::heldCalls::make(folder, [held = call] {
                held->pass();
                return 0;
            });
            ADD_FAILURE() << "the held call was not abandoned";
        } catch (const platform::EFolderUnreachable&) {
        }
    }
    // Begun, the call counts as held until the gate lets it go; one the
    // door's thread never began counts as returned at once.
    while (!call->came()) {
        if (platform::heldCalls::callsHeldInKernel() == 0) return call->came();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

SilentFolderCalls::~SilentFolderCalls() {
    answer();
    platform::heldCalls::routeNoThread();
}

void SilentFolderCalls::answer() {
    call->enteredAndLetGo();
    EXPECT_TRUE(abandonedCallsReturned()) << "the held call never returned";
}

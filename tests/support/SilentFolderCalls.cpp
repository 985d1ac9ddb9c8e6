#include "tests/support/SilentFolderCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/HeldCalls.h"
#include "platform/HeldFolders.h"
#include "platform/WriteOperation.h"

struct SilentFolderCalls::HeldCall {
    std::mutex guard;
    std::condition_variable changed;
    bool answered = false;
};

SilentFolderCalls::SilentFolderCalls(const std::filesystem::path& folder)
    : call(std::make_shared<HeldCall>()) {
    platform::heldCalls::routeThisThread();
    // Inside an operation whose bound is spent, the call is abandoned after
    // one slice, whatever the holder's wait.
    const platform::heldFolders::WriteOperation spent;
    platform::heldFolders::WriteOperation::waited(std::chrono::hours(24));
    try {
        platform::heldCalls::make(folder, [held = call] {
            std::unique_lock lock(held->guard);
            held->changed.wait(lock, [&] { return held->answered; });
            return 0;
        });
        ADD_FAILURE() << "the held call was not abandoned";
    } catch (const platform::EFolderUnreachable&) {
    }
}

SilentFolderCalls::~SilentFolderCalls() {
    answer();
    platform::heldCalls::routeNoThread();
}

void SilentFolderCalls::answer() {
    {
        const std::lock_guard lock(call->guard);
        call->answered = true;
    }
    call->changed.notify_all();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (platform::heldCalls::callsHeldInKernel() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(platform::heldCalls::callsHeldInKernel(), 0) << "the held call never returned";
}

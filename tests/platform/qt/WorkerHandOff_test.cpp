#include "platform/qt/wait/WorkerHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/qt/wait/ServedWait.h"
#include "support/qt/DueHandOffs.h"
#include "support/qt/IdleLoop.h"

// A worker's call that comes due during a wait runs after it, in its turn
// behind a call held before it, and the worker waits for it all along.
TEST(WorkerHandOff, AWorkersCallDueDuringAWaitRunsAfterItAndTheWorkerWaitsForIt) {
    platform::WorkerHandOff handOff;
    QObject window;
    std::string order;
    bool insideTheWait = false;
    platform::ServedWait served;
    served.serve();
    platform::ServedWait::afterWaits(window, [&order] { order += 'a'; });
    std::atomic<bool> returned = false;
    bool ran = false;
    std::thread worker([&, door = handOff.door()] {
        ran = door.call([&] {
            order += 'w';
            insideTheWait = platform::ServedWait::waiting();
        });
        returned = true;
    });
    ASSERT_TRUE(servedUntilDue(served));
    for (int pass = 0; pass < 3; ++pass) served.serve();
    EXPECT_FALSE(returned);
    EXPECT_EQ(order, "");
    served.release();
    platform::ServedWait::afterWaits(window, [&order] { order += 'b'; });
    ASSERT_TRUE(loopedUntil([&] { return order.size() == 3; }));
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(order, "awb");
    EXPECT_FALSE(insideTheWait);
}

// A hand-off closed, or destroyed, while its worker waits for a call held
// by a wait: the worker goes on at once, told the call was dropped, which
// never runs; a later call is dropped at once.
TEST(WorkerHandOff, ClosedWhileTheWorkerWaitsItDropsTheCallAndFreesTheWorker) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        auto handOff = std::make_unique<platform::WorkerHandOff>();
        const platform::WorkerHandOff::Door door = handOff->door();
        int runs = 0;
        std::atomic<int> answers = 0;
        std::atomic<bool> ranFirst = true;
        std::atomic<bool> ranLater = true;
        std::thread worker([&] {
            ranFirst = door.call([&runs] { ++runs; });
            ++answers;
            ranLater = door.call([&runs] { ++runs; });
            ++answers;
        });
        {
            platform::ServedWait served;
            served.serve();
            ASSERT_TRUE(servedUntilDue(served));
            if (destroyed)
                handOff.reset();
            else
                handOff->close();
            worker.join();
            served.release();
        }
        EXPECT_EQ(answers, 2);
        EXPECT_FALSE(ranFirst);
        EXPECT_FALSE(ranLater);
        ASSERT_TRUE(loopedUntil([] { return true; }));
        EXPECT_EQ(runs, 0);
    }
}

// The window's thread would wait on itself.
TEST(WorkerHandOff, ACallFromTheWindowsThreadIsRefused) {
    platform::WorkerHandOff handOff;
    EXPECT_THROW(handOff.door().call([] {}), std::logic_error);
}

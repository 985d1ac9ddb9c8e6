#include "platform/hold/StartCalls.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/WriteOperation.h"
#include "platform/hold/HoldPace.h"

namespace platform::startCalls {
namespace {

using Clock = std::chrono::steady_clock;

// What the call's thread and the start share: the start may have gone on
// (given the call up) by the time the call ends.
struct Progress {
    std::mutex guard;
    std::condition_variable ended;
    bool finished = false;
    bool givenUp = false;
};

constexpr std::chrono::milliseconds kSlice{100};
// A call slowed by a busy disk is no folder that does not answer: nothing
// is told before a second.
constexpr std::chrono::milliseconds kQuietWait{1000};

// Waits in slices until the call has finished or `last` has come; the call
// is then given up.
bool waitUntil(Progress& progress, Clock::time_point last, const std::function<void()>& waiting) {
    const Clock::time_point telling = Clock::now() + kQuietWait;
    std::unique_lock lock(progress.guard);
    while (!progress.ended.wait_until(lock, std::min(last, Clock::now() + kSlice),
                                      [&progress] { return progress.finished; })) {
        const Clock::time_point now = Clock::now();
        if (now >= last) {
            progress.givenUp = true;
            return false;
        }
        if (now < telling || !waiting) continue;
        lock.unlock();
        waiting();
        lock.lock();
    }
    return true;
}

}  // namespace

bool runWithin(std::shared_ptr<Task> task, const std::function<void()>& waiting,
               std::function<void()> late) {
    const heldFolders::WriteOperation operation;
    const Clock::time_point began = Clock::now();
    const Clock::time_point last =
        began + heldFolders::WriteOperation::waitLeft(HoldPace::current().answerWait);
    auto progress = std::make_shared<Progress>();
    std::thread([progress, task = std::move(task), late = std::move(late)] {
        task->run();
        std::unique_lock lock(progress->guard);
        if (progress->givenUp) {
            lock.unlock();
            if (late) late();
            return;
        }
        progress->finished = true;
        progress->ended.notify_all();
    }).detach();
    const bool finished = waitUntil(*progress, last, waiting);
    heldFolders::WriteOperation::waited(Clock::now() - began);
    return finished;
}

}  // namespace platform::startCalls

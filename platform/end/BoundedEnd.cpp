/*
 * Both bounds rest on detached threads that nothing joins, so neither the sleeping timer nor stuck
 * work can hold up the caller.
 */
#include "platform/end/BoundedEnd.h"

#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::boundedEnd {

void arm(int exitCode, std::chrono::milliseconds limit) {
    std::thread([exitCode, limit] {
        std::this_thread::sleep_for(limit);
        ::_exit(exitCode);
    }).detach();
}

bool runWithin(std::function<void()> work, std::chrono::milliseconds limit) {
    // Shared with the thread, which may outlive the wait.
    struct Finish {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    const auto finish = std::make_shared<Finish>();
    std::thread([finish, work = std::move(work)] {
        // An exception that escapes here calls std::terminate, so work must catch its own.
        work();
        {
            const std::lock_guard lock(finish->mutex);
            finish->finished = true;
        }
        finish->done.notify_all();
    }).detach();
    std::unique_lock lock(finish->mutex);
    // The predicate is tested before sleeping, so work finished before this point still counts,
    // and a spurious wake-up does not end the wait.
    return finish->done.wait_for(lock, limit, [&finish] { return finish->finished; });
}

}  // namespace platform::boundedEnd

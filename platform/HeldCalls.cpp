#include "platform/HeldCalls.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/HeldFolders.h"

namespace fs = std::filesystem;

namespace platform::heldCalls {
namespace {

std::atomic<std::thread::id> routedThread{};

// The door's thread and what it was handed. Shared with the thread, which
// outlives it when abandoned inside a call.
struct Worker {
    std::mutex guard;
    std::condition_variable changed;
    std::shared_ptr<detail::Task> task;
    bool done = false;
    bool abandoned = false;
};

void serve(const std::shared_ptr<Worker>& worker) {
    std::unique_lock lock(worker->guard);
    for (;;) {
        worker->changed.wait(lock,
                             [&] { return worker->abandoned || (worker->task && !worker->done); });
        if (worker->abandoned) return;
        const std::shared_ptr<detail::Task> task = worker->task;
        lock.unlock();
        task->run();
        lock.lock();
        // A late result is thrown away with the worker.
        if (worker->abandoned) return;
        worker->done = true;
        worker->changed.notify_all();
    }
}

// Used by the routed thread only.
std::shared_ptr<Worker>& current() {
    static std::shared_ptr<Worker> worker;
    return worker;
}

std::shared_ptr<Worker> workerAtHand() {
    std::shared_ptr<Worker>& worker = current();
    if (!worker) {
        worker = std::make_shared<Worker>();
        std::thread([kept = worker] { serve(kept); }).detach();
    }
    return worker;
}

}  // namespace

void routeThisThread() { routedThread.store(std::this_thread::get_id()); }

void routeNoThread() { routedThread.store(std::thread::id()); }

bool routed(const fs::path& path) {
    return routedThread.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
           heldFolders::holds(path);
}

namespace detail {

namespace {

// Hands `task` to the door's thread and waits for it (awaitCall); a call
// not done in time is abandoned with its thread, and the refusal thrown.
void hand(const fs::path& path, const std::shared_ptr<Task>& task) {
    const std::shared_ptr<Worker> worker = workerAtHand();
    {
        const std::lock_guard lock(worker->guard);
        worker->task = task;
        worker->done = false;
    }
    worker->changed.notify_all();
    try {
        heldFolders::awaitCall(path, [&worker](std::chrono::steady_clock::time_point until) {
            std::unique_lock lock(worker->guard);
            return worker->changed.wait_until(lock, until, [&worker] { return worker->done; });
        });
    } catch (...) {
        {
            const std::lock_guard lock(worker->guard);
            worker->abandoned = true;
        }
        worker->changed.notify_all();
        current().reset();
        throw;
    }
    const std::lock_guard lock(worker->guard);
    worker->task.reset();
}

}  // namespace

void runElsewhere(const fs::path& path, const std::shared_ptr<Task>& task) {
    heldFolders::refuseIfRefused(path);
    hand(path, task);
}

bool runElsewhereAnyway(const fs::path& path, const std::shared_ptr<Task>& task) {
    try {
        hand(path, task);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace detail

int close(const fs::path& path, int fd) noexcept {
    if (!routed(path)) return ::close(fd);
    try {
        auto task = std::make_shared<detail::Call<int>>([fd] { return ::close(fd); });
        if (detail::runElsewhereAnyway(path, task)) {
            errno = task->error;
            return *task->result;
        }
    } catch (...) {
        // No memory for the task: the descriptor is closed here.
        return ::close(fd);
    }
    errno = ETIMEDOUT;
    return -1;
}

}  // namespace platform::heldCalls

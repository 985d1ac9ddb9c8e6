#include "platform/door/HeldCalls.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/BusyWindow.h"
#include "platform/door/FolderWaits.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WaitsRefused.h"

namespace fs = std::filesystem;

namespace platform::heldCalls {
namespace {

std::atomic<std::thread::id> routedThread{};
// Calls abandoned that have not returned yet: while one is held in the
// kernel, the folder does not answer, and a new call would be held there
// too. Lowered under leftGuard, with the closes left for it.
std::atomic<int> heldInKernel{0};
std::mutex leftGuard;
// Closes asked for while a call was held in the kernel: made once every
// held call has returned, since one of them may still use the descriptor,
// and a number closed under it may be another file's by the time it
// reads.
std::vector<int> closesLeft;
std::atomic<unsigned long long> handedOver{0};
std::atomic<unsigned long long> routings{0};

// The door's thread and what it was handed. Shared with the thread, which
// outlives it when abandoned inside a call.
struct Worker {
    std::mutex guard;
    std::condition_variable changed;
    std::shared_ptr<detail::Task> task;
    bool taken = false;  // the thread began the task
    // How long the call itself took there, once done: the folder's answer,
    // without the handing over to and from the door's thread.
    std::chrono::steady_clock::duration took{};
    bool done = false;
    bool abandoned = false;
    // The task must be made whatever was refused (a close).
    bool anyway = false;
    // The thread's id, told once it runs (ThreadAnswers.h).
    std::atomic<pid_t> thread{0};
    // Work handed without a wait (goOn), made before the next task.
    std::function<void()> posted;
};

// A descriptor that came back after its call was abandoned: no one is left
// to close it but the door's thread, which the folder answered.
void closeLeftover(const detail::Task& task) {
    const int fd = task.descriptorLeft();
    if (fd >= 0) ::close(fd);
}

// An abandoned call has returned; the last one makes the closes left for
// them before it counts as returned, so that once none is held every close
// asked for is made.
void heldCallReturned() {
    for (;;) {
        std::vector<int> closes;
        {
            const std::lock_guard lock(leftGuard);
            if (heldInKernel.load() > 1 || closesLeft.empty()) {
                --heldInKernel;
                return;
            }
            closes.swap(closesLeft);
        }
        for (const int fd : closes) ::close(fd);
    }
}

void serve(const std::shared_ptr<Worker>& worker) {
    worker->thread.store(::gettid());
    std::unique_lock lock(worker->guard);
    for (;;) {
        worker->changed.wait(lock, [&] {
            return worker->abandoned || worker->posted || (worker->task && !worker->done);
        });
        if (worker->abandoned) break;
        // Handed before any task waiting now: a close handed after it is
        // made once it no longer reads the descriptor.
        if (worker->posted) {
            const std::function<void()> work = std::move(worker->posted);
            worker->posted = nullptr;
            lock.unlock();
            try {
                work();
            } catch (...) {
                // Work no one waits for: its failure is no one's.
            }
            lock.lock();
            continue;
        }
        const std::shared_ptr<detail::Task> task = worker->task;
        worker->taken = true;
        lock.unlock();
        const auto began = std::chrono::steady_clock::now();
        task->run();
        const auto took = std::chrono::steady_clock::now() - began;
        lock.lock();
        if (worker->abandoned) break;
        worker->took = took;
        worker->done = true;
        worker->changed.notify_all();
        lock.unlock();
        task->goOn();
        lock.lock();
        if (worker->abandoned) break;
    }
    const std::shared_ptr<detail::Task> task = worker->task;
    const bool madeAnyway = task && !worker->taken && worker->anyway;
    lock.unlock();
    // A close handed while this thread went on with the last call's work,
    // and abandoned with it, is made now that the work has returned: it is
    // never dropped, nor made while the work still reads the descriptor.
    if (madeAnyway) task->run();
    // A late result is thrown away with the worker, also one done just as
    // its caller gave up on it; whatever it opened is closed before the
    // call counts as returned.
    if (task) closeLeftover(*task);
    heldCallReturned();
}

// One worker for each call in progress on the routed thread: a call asked
// for while another waits (by what the wait runs meanwhile; never by a
// paint, WaitsRefused.h) gets a worker of its own, one level deeper. Used
// by the routed thread only. A level is kept by its number, never by a
// reference into the list, which a deeper call may grow meanwhile.
class Workers {
public:
    // The worker of the call in progress, started if there is none.
    std::shared_ptr<Worker> current() {
        if (byDepth.size() <= depth) byDepth.resize(depth + 1);
        std::shared_ptr<Worker>& worker = byDepth[depth];
        if (!worker) {
            worker = std::make_shared<Worker>();
            std::thread([kept = worker] { serve(kept); }).detach();
        }
        return worker;
    }
    std::size_t level() const { return depth; }
    // The worker of `level` left in the kernel: the next call there gets a
    // new one.
    void abandon(std::size_t level) { byDepth[level].reset(); }
    void enter() { ++depth; }
    void leave() { --depth; }

private:
    std::vector<std::shared_ptr<Worker>> byDepth;
    std::size_t depth = 0;
};

Workers& workers() {
    static Workers inUse;
    return inUse;
}

// The call in progress, one level deeper while it lasts.
class Deeper {
public:
    Deeper() { workers().enter(); }
    ~Deeper() { workers().leave(); }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

}  // namespace

int callsHeldInKernel() { return heldInKernel.load(); }

unsigned long long callsHandedOver() { return handedOver.load(); }

void routeThisThread() {
    routedThread.store(std::this_thread::get_id());
    ++routings;
}

void routeNoThread() {
    routedThread.store(std::thread::id());
    ++routings;
}

unsigned long long routingChanges() { return routings.load() + heldFolders::heldChanges(); }

bool routed(const fs::path& path) {
    return routedThread.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
           heldFolders::holds(path);
}

namespace detail {

namespace {

// Hands `task` to the door's thread and waits for it (awaitCall); a call
// not done in time is abandoned with its thread, and the refusal thrown,
// naming `path` when the call changes it.
void hand(const fs::path& path, const std::shared_ptr<Task>& task, Effect effect, bool anyway) {
    const std::size_t level = workers().level();
    const std::shared_ptr<Worker> worker = workers().current();
    const Deeper inProgress;
    ++handedOver;
    {
        const std::lock_guard lock(worker->guard);
        worker->task = task;
        worker->taken = false;
        worker->done = false;
        worker->anyway = anyway;
    }
    worker->changed.notify_all();
    ThreadAnswers answers(worker->thread);
    try {
        heldFolders::awaitCall(
            path,
            [&worker](std::chrono::steady_clock::time_point until) {
                std::unique_lock lock(worker->guard);
                return worker->changed.wait_until(lock, until, [&worker] { return worker->done; });
            },
            effect == Effect::Change ? path : fs::path(),
            [&worker] {
                const std::lock_guard lock(worker->guard);
                return worker->took;
            },
            [&answers](std::chrono::steady_clock::duration late) {
                return answers.unansweredFor(late);
            });
    } catch (...) {
        ++heldInKernel;
        {
            const std::lock_guard lock(worker->guard);
            worker->abandoned = true;
        }
        worker->changed.notify_all();
        workers().abandon(level);
        throw;
    }
    {
        const std::lock_guard lock(worker->guard);
        worker->task.reset();
    }
    // Work of many calls, each answered at once, keeps the windows painted;
    // a call made while another waits, a level deeper, asks for no
    // painting.
    if (level == 0) busyWindow::keepPainted();
}

}  // namespace

void runElsewhere(const fs::path& path, const std::shared_ptr<Task>& task, Effect effect) {
    if (WaitsRefused::now()) heldFolders::refuseUnwaited(path);
    heldFolders::refuseIfRefused(path);
    if (heldInKernel.load() > 0) heldFolders::refuseUnanswered(path);
    hand(path, task, effect, false);
}

bool runElsewhereAnyway(const fs::path& path, const std::shared_ptr<Task>& task) {
    try {
        hand(path, task, Effect::None, true);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace detail

void goOn(const fs::path& path, std::function<void()> then) {
    if (!routed(path) || heldInKernel.load() > 0) return;
    try {
        heldFolders::refuseIfRefused(path);
    } catch (...) {
        return;
    }
    const std::shared_ptr<Worker> worker = workers().current();
    {
        const std::lock_guard lock(worker->guard);
        worker->posted = std::move(then);
    }
    worker->changed.notify_all();
}

int close(const fs::path& path, int fd) noexcept {
    if (!routed(path)) return ::close(fd);
    try {
        // Left to the held calls, not waited for, while the folder holds one
        // already (heldCallReturned). Only the routed thread raises the
        // count, so it cannot rise meanwhile.
        {
            const std::lock_guard lock(leftGuard);
            if (heldInKernel.load() > 0) {
                closesLeft.push_back(fd);
                errno = ETIMEDOUT;
                return -1;
            }
        }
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

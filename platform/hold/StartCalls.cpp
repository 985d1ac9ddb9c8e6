#include "platform/hold/StartCalls.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteOperation.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/StartDriveWatch.h"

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

// A thread the start's calls share, and what it was handed, made in turn:
// calls, and closes of what they opened. Shared with the thread, which
// outlives it when a call there is given up.
struct Caller {
    std::condition_variable handed;
    std::deque<std::function<void()>> jobs;
    // No call is handed to it any more (one of its calls was given up, or it
    // serves a call asked for during another's wait): the thread ends once
    // what it was handed is made.
    bool ending = false;
    // The thread's id, told once it runs (ThreadAnswers.h).
    std::atomic<pid_t> thread{0};
};

// The caller the start's next call goes to, and its next close, which goes
// to it even once it is ending: after the call that holds it, never beside
// it. Never destroyed: an idle caller waits on its lock until the process
// ends.
struct Callers {
    std::mutex guard;
    std::shared_ptr<Caller> latest;
    // Callers of the process this one was forked from: kept, since the
    // thread that also owned each is not in this process.
    std::vector<std::shared_ptr<Caller>> ofParent;
};

Callers& callers();

// A process forked from one with a caller has no such thread: its start
// begins a caller of its own.
void lockBeforeFork() { callers().guard.lock(); }
void unlockAfterFork() { callers().guard.unlock(); }
void forgetAfterFork() {
    Callers& shared = callers();
    if (shared.latest) shared.ofParent.push_back(std::move(shared.latest));
    shared.guard.unlock();
}

Callers& callers() {
    static Callers* const shared = [] {
        auto* made = new Callers;
        ::pthread_atfork(lockBeforeFork, unlockAfterFork, forgetAfterFork);
        return made;
    }();
    return *shared;
}

// Whether the calling thread is a caller's, and how many waits for a call
// it is in.
thread_local bool onCallersThread = false;
thread_local int waitsInProgress = 0;

void serve(const std::shared_ptr<Caller>& caller) {
    onCallersThread = true;
    caller->thread.store(::gettid());
    Callers& shared = callers();
    std::unique_lock lock(shared.guard);
    for (;;) {
        caller->handed.wait(lock, [&caller] { return caller->ending || !caller->jobs.empty(); });
        if (caller->jobs.empty()) break;
        std::function<void()> job = std::move(caller->jobs.front());
        caller->jobs.pop_front();
        lock.unlock();
        job();
        // What the job kept (a hold file read) is let go of, and closed, here.
        job = nullptr;
        lock.lock();
    }
    if (shared.latest == caller) shared.latest.reset();
}

std::shared_ptr<Caller> started(bool ending) {
    auto caller = std::make_shared<Caller>();
    caller->ending = ending;
    std::thread([caller] { serve(caller); }).detach();
    return caller;
}

enum class Job { Call, Close };

// `job` handed to the caller it goes to (above), started where there is
// none. A call asked for during another's wait, or by a call itself, gets
// a thread of its own: behind the call waited for it would wait as long.
std::shared_ptr<Caller> hand(std::function<void()> job, Job kind) {
    Callers& shared = callers();
    const std::lock_guard lock(shared.guard);
    std::shared_ptr<Caller> caller;
    if (kind == Job::Call && (onCallersThread || waitsInProgress > 0)) {
        caller = started(true);
    } else {
        if (!shared.latest || (kind == Job::Call && shared.latest->ending))
            shared.latest = started(false);
        caller = shared.latest;
    }
    caller->jobs.push_back(std::move(job));
    caller->handed.notify_one();
    return caller;
}

void giveUp(Caller& caller) {
    const std::lock_guard lock(callers().guard);
    caller.ending = true;
    caller.handed.notify_one();
}

// The calling thread waits for a call while this lives.
class WaitInProgress {
public:
    WaitInProgress() { ++waitsInProgress; }
    ~WaitInProgress() { --waitsInProgress; }
    WaitInProgress(const WaitInProgress&) = delete;
    WaitInProgress& operator=(const WaitInProgress&) = delete;
};

// Waits a slice at a time until the call has finished or the wait is at
// its end (SlicedWait.h), or the folder's drive is gone (StartDriveWatch);
// the call is then given up. Each slice looks whether the call's thread was
// answered, within `late` (lateAnswer).
bool waitUntilFinished(Progress& progress, heldFolders::SlicedWait& wait, ThreadAnswers& answers,
                       Clock::duration late) {
    std::unique_lock lock(progress.guard);
    const auto finished = [&progress] { return progress.finished; };
    while (!progress.ended.wait_until(lock, wait.sliceEnd(), finished)) {
        const heldFolders::SlicedWait::Clock::time_point now = Clock::now();
        const std::optional<Clock::duration> silence =
            wait.pastFirstSlice() ? std::optional(answers.unansweredFor(late)) : std::nullopt;
        lock.unlock();
        const bool goesOn = wait.goesOn(now, silence) && !StartDriveWatch::lookedGone();
        lock.lock();
        if (progress.finished) return true;
        if (!goesOn) {
            progress.givenUp = true;
            return false;
        }
    }
    return true;
}

}  // namespace

// A start given up sends its folder nothing more: the door's rule for the
// later calls of an operation its user gave up. Asked before each call, not
// only within a wait: a cancel told at the end of a call (its notice) comes
// between two calls, and a folder that answers each call within a slice has
// no wait that would notice it.
bool runWithin(std::shared_ptr<Task> task, const Waiting& waiting, std::function<void()> late) {
    if (heldFolders::WriteOperation::cancelled() || StartDriveWatch::goneDrive()) return false;
    auto progress = std::make_shared<Progress>();
    const std::shared_ptr<Caller> caller = hand(
        [progress, task = std::move(task), late = std::move(late)] {
            task->run();
            std::unique_lock lock(progress->guard);
            if (progress->givenUp) {
                lock.unlock();
                if (late) late();
                return;
            }
            progress->finished = true;
            progress->ended.notify_all();
        },
        Job::Call);
    const WaitInProgress inProgress;
    ThreadAnswers answers(caller->thread);
    // Told through `waiting` alone, if at all: no folder of the door's
    // watcher.
    heldFolders::SlicedWait wait(
        {}, HoldPace::current().answerWait, heldFolders::SlicedWait::Kind::Start,
        waiting ? waiting : [](heldFolders::FolderWait) {});
    const Clock::duration lateAnswer = heldFolders::lateAnswer(HoldPace::current().answerWait);
    const bool finished = waitUntilFinished(*progress, wait, answers, lateAnswer);
    if (!finished) giveUp(*caller);
    wait.end(finished, std::nullopt,
             answers.looked() ? std::optional(answers.unansweredFor(lateAnswer)) : std::nullopt);
    return finished;
}

void close(int fd) noexcept {
    if (onCallersThread) {
        ::close(fd);
        return;
    }
    try {
        hand([fd] { ::close(fd); }, Job::Close);
    } catch (...) {
        // No memory or no thread for it: closed here.
        ::close(fd);
    }
}

}  // namespace platform::startCalls

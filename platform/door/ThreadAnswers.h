#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace platform {

// One call of the file system may wait for a few of the folder's answers in
// a row without its thread waking in between (a file made over sshfs:
// looked up, opened, then looked at; a flush that waits for the writes sent
// before it): a call silent for up to this many lateAnswers
// (heldFolders::lateAnswer), then answered, is a folder that answers. A
// wait is told Unanswered once its silence passes them, and an answered
// wait counts only its silence past them against the bound
// (heldFolders::SlicedWait).
inline constexpr int kLateAnswersInACall = 3;

// How long one system call of a folder that answers each request within
// lateAnswer may last: the program reads and writes at most a mebibyte a
// system call, five requests in turn over sshfs.
inline constexpr int kLateAnswersInASystemCall = 8;

// How long a thread inside a call on a network folder has gone without an
// answer, as another thread that waits for it sees it. A system call that
// returned was answered: the thread is seen in another one (the number and
// arguments of /proc/self/task/TID/syscall), or has read or written since
// (syscr, syscw of its io). Inside one system call, each wake of its thread
// (voluntary_ctxt_switches) is taken as an answer to one of its requests (a
// long read over a share), but only for kLateAnswersInASystemCall
// lateAnswers: a thread woken by a timer wakes the same way (a write
// throttled on a share that stopped, a call retrying on its own timeout, a
// loop repeating one call), so a system call that outlasts them is
// unanswered since it began, however often its thread wakes. Made by the
// waiting thread as the call is handed over; `thread`, the call thread's id
// (gettid), is read at each look (0 until the thread told it: unanswered
// since the watch began).
class ThreadAnswers {
public:
    using Clock = std::chrono::steady_clock;

    explicit ThreadAnswers(const std::atomic<pid_t>& thread);

    // How long since the thread was last seen answered, as of this look (or
    // since the watch began); `lateAnswer` as above.
    Clock::duration unansweredFor(Clock::duration lateAnswer);
    // Whether unansweredFor was asked before: a call answered before the
    // first look costs no look.
    bool looked() const { return lastThread.has_value(); }

private:
    // What a look read of the thread; all empty or 0 where it could not.
    struct Seen {
        // The system call it sleeps in, none while it runs.
        std::optional<std::string> call;
        unsigned long long readsAndWrites = 0;
        unsigned long long wakes = 0;
    };
    static Seen see(pid_t id);

    const std::atomic<pid_t>& thread;
    // The thread the last look read, none before the first, and what it saw
    // (the call is the last one the thread was seen asleep in).
    std::optional<pid_t> lastThread;
    Seen last;
    // When the thread was last seen in a new system call (or the watch
    // began), and when it was last seen answered.
    Clock::time_point callSince;
    Clock::time_point lastAnswer;
};

}  // namespace platform

#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace platform {

// One call of the file system may wait for a few of the folder's answers in
// a row without its thread waking in between (a file made over sshfs:
// opened, then looked at; a write held until the writes sent before it are
// answered, as many bytes as the link carries meanwhile): a call silent for
// up to this many lateAnswers (heldFolders::lateAnswer), then answered, is
// a folder that answers (below). A wait is told Unanswered once its silence
// passes them, and an answered wait counts only its silence past them
// against the bound (heldFolders::SlicedWait).
inline constexpr int kLateAnswersInACall = 3;

// How long a thread inside a call on a network folder has gone without an
// answer, as another thread that waits for it sees it. Each answer a
// network file system gives (an NFS reply, a FUSE daemon's) wakes the
// thread that waits for it: a call of many requests (a long read, a file
// made, flushed and linked), each answered, wakes it again and again,
// where one request left unanswered leaves it asleep. The count of those
// wakes is the kernel's (voluntary_ctxt_switches of
// /proc/self/task/TID/status), which no folder can hold up. A wake is not
// always an answer: a call that waits for its server in turns of its own
// (a hard CIFS mount's call sleeps 10 s at a time, an NFS call until its
// next retry) wakes its thread at the end of each turn, answered or not.
// So a wake that ends a sleep longer than a call of a folder that answers
// may take without a wake (kLateAnswersInACall lateAnswers, above: a few
// requests in a row, each answered within lateAnswer) is no answer:
// a call whose thread wakes only so is unanswered for as long as it lasts. Made
// by the waiting thread as the call is handed over; `thread`, the call
// thread's id (gettid), is read at each look, since a thread just started
// may not have told it yet (0 until then: the call counts as unanswered
// since it began, as without a look).
class ThreadAnswers {
public:
    using Clock = std::chrono::steady_clock;

    explicit ThreadAnswers(const std::atomic<pid_t>& thread);

    // How long since the thread was last seen woken by an answer, as of
    // this look (or since the watch began); `lateAnswer` as above.
    Clock::duration unansweredFor(Clock::duration lateAnswer);
    // Whether unansweredFor was asked before: a call answered before the
    // first look costs no read of the count.
    bool looked() const { return lastWakes.has_value(); }

private:
    unsigned long long wakes(pid_t id) const;

    const std::atomic<pid_t>& thread;
    // The count at the last look, and the thread it was read of; none
    // before the first.
    std::optional<unsigned long long> lastWakes;
    pid_t lastThread = 0;
    // When the last look was made, when a look last saw a wake (an answer
    // or not), and when one last saw an answer.
    Clock::time_point lastLook;
    Clock::time_point lastWake;
    Clock::time_point lastAnswer;
};

}  // namespace platform

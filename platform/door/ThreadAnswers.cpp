#include "platform/door/ThreadAnswers.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace platform {
namespace {

// The text of one of the thread's files under /proc/self/task/TID, empty
// where it cannot be read (the thread ended).
std::string taskFile(pid_t id, const char* name) {
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
}

// The number after `field` (a line's name and its colon, after the first
// line), 0 where none is.
unsigned long long number(std::string_view text, std::string_view field) {
    const std::size_t at = text.find(field);
    if (at == std::string_view::npos) return 0;
    std::size_t from = at + field.size();
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    unsigned long long count = 0;
    std::from_chars(text.data() + from, text.data() + text.size(), count);
    return count;
}

}  // namespace

// Nothing is read before the first look: most calls are answered before it,
// and a call that costs tens of microseconds is not to cost a look more.
ThreadAnswers::ThreadAnswers(const std::atomic<pid_t>& thread)
    : thread(thread), callSince(Clock::now()), lastAnswer(callSince) {}

// An answer seen now came after the last look, at the latest now: the
// silence it ended is dated no earlier, so that a folder answering every
// request just within lateAnswer is never seen silent for longer. A thread
// seen running has no system call to compare: the next one it is seen
// asleep in is compared with the last before. The first look at a thread
// (the call's thread just started and told its id, or another thread now)
// is where its calls and wakes are counted from, no answer.
ThreadAnswers::Clock::duration ThreadAnswers::unansweredFor(Clock::duration lateAnswer) {
    const Clock::time_point now = Clock::now();
    const pid_t id = thread.load();
    Seen seen = see(id);
    if (lastThread == id) {
        const bool anotherCall = seen.readsAndWrites != last.readsAndWrites ||
                                 (seen.call && last.call && *seen.call != *last.call);
        if (anotherCall) {
            callSince = now;
            lastAnswer = now;
        } else if (seen.wakes != last.wakes &&
                   now - callSince <= kLateAnswersInASystemCall * lateAnswer) {
            lastAnswer = now;
        }
        if (!seen.call) seen.call = std::move(last.call);
    }
    last = std::move(seen);
    lastThread = id;
    const Clock::time_point answered =
        now - callSince > kLateAnswersInASystemCall * lateAnswer ? callSince : lastAnswer;
    return now - answered;
}

ThreadAnswers::Seen ThreadAnswers::see(pid_t id) {
    Seen seen;
    if (id <= 0) return seen;
    // "running" while the thread is on a processor or about to be.
    std::string call = taskFile(id, "syscall");
    if (!call.empty() && call.rfind("running", 0) != 0) seen.call = std::move(call);
    const std::string io = taskFile(id, "io");
    seen.readsAndWrites = number(io, "\nsyscr:") + number(io, "\nsyscw:");
    seen.wakes = number(taskFile(id, "status"), "\nvoluntary_ctxt_switches:");
    return seen;
}

}  // namespace platform

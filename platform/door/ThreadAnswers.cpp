#include "platform/door/ThreadAnswers.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

namespace platform {

// Nothing is read before the first look: most calls are answered before it,
// and a call that costs tens of microseconds is not to cost a read more.
ThreadAnswers::ThreadAnswers(const std::atomic<pid_t>& thread)
    : thread(thread), lastLook(Clock::now()), lastWake(lastLook), lastAnswer(lastLook) {}

// A wake seen now came after the last look, at the latest now: the silence
// it ended is dated no earlier, so that a folder answering every request
// just within a second is never seen silent for longer. The sleep it ended
// lasted at least from the look that saw the wake before it to the last
// look, which saw none: looks made late by a loaded machine can only make
// it seem shorter, so that a folder that answers is never taken for one
// that does not. The first count of a thread (the call's thread just
// started and told its id, or another thread now) is where its wakes are
// counted from, no answer: nor is its own going to sleep in the call it was
// handed before that first look.
ThreadAnswers::Clock::duration ThreadAnswers::unansweredFor(Clock::duration lateAnswer) {
    const Clock::time_point now = Clock::now();
    const pid_t id = thread.load();
    const unsigned long long seen = wakes(id);
    if (!lastWakes || id != lastThread) {
        lastWake = now;
    } else if (seen != *lastWakes) {
        if (lastLook - lastWake <= kLateAnswersInACall * lateAnswer) lastAnswer = now;
        lastWake = now;
    }
    lastWakes = seen;
    lastThread = id;
    lastLook = now;
    return now - lastAnswer;
}

// 0 where the count cannot be read: no answer seen.
unsigned long long ThreadAnswers::wakes(pid_t id) const {
    if (id <= 0) return 0;
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/status";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got <= 0) return 0;
    const std::string_view status(text, static_cast<std::size_t>(got));
    constexpr std::string_view kField = "\nvoluntary_ctxt_switches:";
    const std::size_t at = status.find(kField);
    if (at == std::string_view::npos) return 0;
    std::size_t from = at + kField.size();
    while (from < status.size() && (status[from] == ' ' || status[from] == '\t')) ++from;
    unsigned long long count = 0;
    std::from_chars(status.data() + from, status.data() + status.size(), count);
    return count;
}

}  // namespace platform

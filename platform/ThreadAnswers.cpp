#include "platform/ThreadAnswers.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

namespace platform {

// Nothing is read before the first look: most calls are answered before it,
// and a call that costs tens of microseconds is not to cost a read more.
ThreadAnswers::ThreadAnswers(const std::atomic<pid_t>& thread)
    : thread(thread), lastAnswer(Clock::now()), lastLook(lastAnswer) {}

// A wake seen now came after the last look: it is taken as of then, so that
// the thread's own going to sleep in the call it was handed (a wake of its
// own) is no answer of the folder.
ThreadAnswers::Clock::duration ThreadAnswers::unansweredFor() {
    const Clock::time_point now = Clock::now();
    const unsigned long long seen = wakes();
    if (!lastWakes) {
        lastWakes = seen;
    } else if (seen != *lastWakes) {
        lastWakes = seen;
        lastAnswer = lastLook;
    }
    lastLook = now;
    return now - lastAnswer;
}

// 0 where the count cannot be read: no answer seen.
unsigned long long ThreadAnswers::wakes() const {
    const pid_t id = thread.load();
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

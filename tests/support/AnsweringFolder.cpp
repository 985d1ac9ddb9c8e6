#include "tests/support/AnsweringFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "tests/support/QueuedTime.h"

struct AnsweringFolder::State {
    State(std::chrono::milliseconds every, int requestsInACall)
        : every(every), requestsInACall(requestsInACall) {}
    const std::chrono::milliseconds every;
    const int requestsInACall;
    // The thread that made the folder, which waits for its calls and looks
    // at them, and how long it had waited for a processor then.
    const pid_t waiter = ::gettid();
    const std::chrono::nanoseconds waiterQueued = queuedSoFar();
    std::atomic<bool> stopped{false};
    // The pace kept, as the last call found it (nanoseconds).
    std::atomic<long long> silenceNs{0};
    std::atomic<long long> systemCallNs{0};
};

AnsweringFolder::AnsweringFolder(std::chrono::milliseconds every, int requestsInACall)
    : state(std::make_shared<State>(every, requestsInACall)) {}

// The requests are pages written into a pipe that holds one; the folder, a
// thread of the call's own, takes one every `every`. A write waits for room
// asleep in the kernel, and each page taken wakes it: a write of as many
// pages as requests returns with the last one's answer (the pipe full once
// more after it, the next write waits for an answer before its first).
bool AnsweringFolder::operator()() const {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(page)) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // The longest the folder took between two of its answers (or to its
    // first), the longest the call's thread waited for a processor before
    // it began (since the thread did: its hand-over) and from one system
    // call to the next, and the longest one system call lasted.
    Clock::duration folderGap{};
    std::chrono::nanoseconds queued = queuedSoFar();
    std::chrono::nanoseconds callQueued = queued;
    Clock::duration systemCall{};
    std::atomic<bool> sent{false};
    const Clock::time_point began = Clock::now();
    std::thread folder([&] {
        std::vector<char> request(static_cast<std::size_t>(page));
        Clock::time_point last = began;
        while (!sent.load()) {
            std::this_thread::sleep_for(state->every);
            const bool answered =
                ::read(ends[0], request.data(), request.size()) >= 0 || errno == EINTR;
            if (!answered || sent.load()) break;
            folderGap = std::max(folderGap, Clock::now() - last);
            last = Clock::now();
        }
    });
    const std::vector<char> requests(
        static_cast<std::size_t>(page) * static_cast<std::size_t>(state->requestsInACall), 'r');
    bool made = true;
    while (made && !state->stopped.load()) {
        const Clock::time_point from = Clock::now();
        made = ::write(ends[1], requests.data(), requests.size()) > 0 || errno == EINTR;
        systemCall = std::max(systemCall, Clock::now() - from);
        const std::chrono::nanoseconds now = queuedSoFar();
        callQueued = std::max(callQueued, now - queued);
        queued = now;
    }
    sent.store(true);
    // Whatever the folder waits to read ends with the pipe's writing end.
    ::close(ends[1]);
    folder.join();
    ::close(ends[0]);
    const std::chrono::nanoseconds waiterQueued = queuedSoFar(state->waiter) - state->waiterQueued;
    state->silenceNs = std::chrono::nanoseconds(folderGap + callQueued + waiterQueued).count();
    state->systemCallNs = std::chrono::nanoseconds(systemCall).count();
    return made;
}

void AnsweringFolder::stop() const { state->stopped.store(true); }

std::chrono::nanoseconds AnsweringFolder::longestSilence() const {
    return std::chrono::nanoseconds(state->silenceNs.load());
}

std::chrono::nanoseconds AnsweringFolder::longestSystemCall() const {
    return std::chrono::nanoseconds(state->systemCallNs.load());
}

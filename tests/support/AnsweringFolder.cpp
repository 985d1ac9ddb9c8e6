#include "tests/support/AnsweringFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

struct AnsweringFolder::State {
    State(std::chrono::milliseconds every, int requestsInACall)
        : every(every), requestsInACall(requestsInACall) {}
    const std::chrono::milliseconds every;
    const int requestsInACall;
    std::atomic<bool> stopped{false};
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
    std::atomic<bool> sent{false};
    std::thread folder([&] {
        std::vector<char> request(static_cast<std::size_t>(page));
        while (!sent.load()) {
            std::this_thread::sleep_for(state->every);
            if (::read(ends[0], request.data(), request.size()) < 0 && errno != EINTR) break;
        }
    });
    const std::vector<char> requests(
        static_cast<std::size_t>(page) * static_cast<std::size_t>(state->requestsInACall), 'r');
    bool made = true;
    while (made && !state->stopped.load())
        made = ::write(ends[1], requests.data(), requests.size()) > 0 || errno == EINTR;
    sent.store(true);
    // Whatever the folder waits to read ends with the pipe's writing end.
    ::close(ends[1]);
    folder.join();
    ::close(ends[0]);
    return made;
}

void AnsweringFolder::stop() const { state->stopped.store(true); }

/*
 * Bounds both waits on a child: waitForChild() asks without blocking every 5 ms until its
 * deadline, and readFromChild() lets poll() do the timing.
 */
#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

bool waitForChild(pid_t child, int& status, int flags, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, flags | WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) return false;
        // Checked after asking, so even a zero limit notices a child that has already reported.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

ssize_t readFromChild(int fd, void* buffer, std::size_t size, std::chrono::milliseconds limit) {
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
    } while (polled < 0 && errno == EINTR);
    // A closed writing end also counts as ready, and read() then returns 0.
    if (polled != 1) return -1;
    return ::read(fd, buffer, size);
}

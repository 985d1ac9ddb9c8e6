#include "tests/support/QueuedTime.h"

#include <unistd.h>

#include <fstream>
#include <string>

// The file's fields: time on a processor, time waiting for one (both in
// nanoseconds), time slices run.
std::chrono::nanoseconds queuedSoFar(pid_t thread) {
    std::ifstream stats("/proc/self/task/" + std::to_string(thread > 0 ? thread : ::gettid()) +
                        "/schedstat");
    long long running = 0;
    long long waiting = 0;
    if (!(stats >> running >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

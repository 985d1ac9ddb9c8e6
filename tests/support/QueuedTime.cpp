#include "tests/support/QueuedTime.h"

#include <fstream>

// The file's fields: time on a processor, time waiting for one (both in
// nanoseconds), time slices run.
std::chrono::nanoseconds queuedSoFar() {
    std::ifstream stats("/proc/thread-self/schedstat");
    long long running = 0;
    long long waiting = 0;
    if (!(stats >> running >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

/*
 * Counts usable processors from the affinity mask, with a fallback.
 */
#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform {

int usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(CPU_COUNT(&allowed), 1);
    // hardware_concurrency may give 0 for unknown, which becomes 1.
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace platform

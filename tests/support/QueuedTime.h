#pragma once

#include <sys/types.h>

#include <chrono>

// How long a thread of this process (the calling one by default) has
// waited for a processor since it began, as the kernel counts it
// (/proc/self/task/TID/schedstat); 0 where that cannot be read. What a
// loaded machine added to the pace a test's thread was meant to keep is the
// difference between two of these.
std::chrono::nanoseconds queuedSoFar(pid_t thread = 0);

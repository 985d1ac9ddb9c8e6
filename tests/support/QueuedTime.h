#pragma once

#include <chrono>

// How long the calling thread has waited for a processor since it began,
// as the kernel counts it (/proc/thread-self/schedstat); 0 where that
// cannot be read. What a loaded machine added to the pace a test's thread
// was meant to keep is the difference between two of these.
std::chrono::nanoseconds queuedSoFar();

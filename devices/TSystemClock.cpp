/*
 * Blocks the calling thread for real and reads the steady clock, so a change of the system's date
 * cannot shorten or stretch a deadline.
 */
#include "devices/TSystemClock.h"

#include <chrono>
#include <thread>

void TSystemClock::sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t TSystemClock::nowMs() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

TSystemClock& TSystemClock::instance() {
    static TSystemClock clock;
    return clock;
}

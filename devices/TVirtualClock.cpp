/*
 * Keeps time as a counter that sleeps move on, telling the listener before the time changes; a
 * negative step never turns it back.
 */
#include "devices/TVirtualClock.h"

#include <utility>

void TVirtualClock::sleepMs(int milliseconds) {
    if (listener) listener(milliseconds);
    advance(milliseconds);
}

std::int64_t TVirtualClock::nowMs() const { return now.load(); }

void TVirtualClock::advance(std::int64_t milliseconds) {
    if (milliseconds > 0) now += milliseconds;
}

void TVirtualClock::setSleepListener(SleepListener sleepListener) {
    listener = std::move(sleepListener);
}

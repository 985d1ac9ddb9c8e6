#pragma once

#include <cstdint>

// Time for the recorder link: every wait of the protocol goes through a clock
// so that tests and the simulated recorder run on virtual time.
class IClock {
public:
    virtual ~IClock() = default;

    // Blocks the calling thread (real clock) or moves time on (virtual clock).
    virtual void sleepMs(int milliseconds) = 0;

    // Milliseconds from an arbitrary origin; never goes backwards.
    virtual std::int64_t nowMs() const = 0;
};

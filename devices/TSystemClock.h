#pragma once

#include "devices/IClock.h"

// The real, monotonic clock.
class TSystemClock : public IClock {
public:
    void sleepMs(int milliseconds) override;
    std::int64_t nowMs() const override;

    // The one process-wide instance used by devices built without a clock.
    static TSystemClock& instance();
};

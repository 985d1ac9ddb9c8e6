#pragma once

#include <atomic>
#include <functional>

#include "devices/IClock.h"

// Virtual time: sleeping moves the time on at once. A listener hears of every
// sleep (the simulated recorder logs them beside the driver calls); advance()
// moves time silently (the simulated recorder's own read time-outs).
class TVirtualClock : public IClock {
public:
    using SleepListener = std::function<void(int milliseconds)>;

    void sleepMs(int milliseconds) override;
    std::int64_t nowMs() const override;

    void advance(std::int64_t milliseconds);
    void setSleepListener(SleepListener listener);

private:
    std::atomic<std::int64_t> now{0};
    SleepListener listener;
};

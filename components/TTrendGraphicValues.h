#pragma once

#include "components/ITrendValues.h"

class TTrend;

// Shows a result trend (plain or grouped) on a trend graphic: sample times,
// seconds from the recording start, become date-time values (days) on the
// recording's clock. Holds only the trend pointer, so every call sees the
// trend as the last analysis run left it; a null trend (a result the
// analysis does not publish) reads as empty.
class TTrendGraphicValues final : public ITrendValues {
public:
    // `start`: date-time value (days) of the recording start.
    TTrendGraphicValues(const TTrend* trend, double start) : trend(trend), start(start) {}

    int getCount() override;
    double getTime(int i) override;
    double getValue(int i) override;

private:
    const TTrend* trend;
    double start;
};

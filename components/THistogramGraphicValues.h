#pragma once

#include "components/IHistogramValues.h"

class TTrend;

// Feeds the values of a result trend (plain or grouped) to a histogram
// graphic. Holds only the trend pointer, so a recount sees the trend as the
// last analysis run left it; a null trend reads as empty. The recording
// start is taken so that both adapters are built alike; counting needs no
// clock.
class THistogramGraphicValues final : public IHistogramValues {
public:
    THistogramGraphicValues(const TTrend* trend, double /*start*/) : trend(trend) {}

    int getCount() override;
    double getValue(int i) override;

private:
    const TTrend* trend;
};

#pragma once

#include "components/IPlotValues.h"

class TTrend;

// The Lorenz plot of the NN intervals: point i is (NN(i), NN(i-1)), the first
// point (NN(0), 0). Reads the trend at every draw; no trend: no points.
class TLorenzPlotGraphicValues final : public IPlotValues {
public:
    explicit TLorenzPlotGraphicValues(const TTrend* trend) : trend(trend) {}

    int getCount() override;
    double getX(int i) override;
    double getY(int i) override;

private:
    const TTrend* trend;
};

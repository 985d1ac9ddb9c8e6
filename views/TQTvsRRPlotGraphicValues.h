#pragma once

#include "components/IPlotValues.h"

class TTrend;

// The per-minute points (mean RR, mean QT) of one channel for the QT page's
// scatter plot; with the channel's QTc trend, the same for QTc. One point per
// minute of the RR trend; a minute past the end of the interval trend, or no
// interval trend, reads 0. No RR trend: no points. Holds only the pointers.
class TQTvsRRPlotGraphicValues final : public IPlotValues {
public:
    TQTvsRRPlotGraphicValues(const TTrend* intervalTrend, const TTrend* rrTrend)
        : intervalTrend(intervalTrend), rrTrend(rrTrend) {}

    int getCount() override;
    double getX(int i) override;
    double getY(int i) override;

private:
    const TTrend* intervalTrend;
    const TTrend* rrTrend;
};

using TQTcvsRRPlotGraphicValues = TQTvsRRPlotGraphicValues;

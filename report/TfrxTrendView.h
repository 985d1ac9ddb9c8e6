#pragma once

#include <vector>

#include "components/GraphScales.h"
#include "report/PlotAxes.h"
#include "report/TfrxCustomGraphicView.h"

class TTrend;

namespace report {

// A time trend: value labels left, clock-time labels under the plot, a dotted
// grid, two axes, and the series as a polyline (style 0) or bars (others).
// Times are date-times (days); intervals in days and value units. Every draw
// recomputes both intervals and keeps them.
class TfrxTrendView : public TfrxCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrxTrendView";
    static constexpr std::size_t kFormatLength = 9, kTitleLength = 39;

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // times[i] = start + the trend's time i (seconds) / 86400.
    void setValues(double start, const TTrend& trend);
    void setTimeLimits(double minimum, double maximum) { minTime = minimum, maxTime = maximum; }
    void setValueLimits(double minimum, double maximum) { minValue = minimum, maxValue = maximum; }
    void setScaleInterval(double time, double value) { timeInterval = time, valueInterval = value; }
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    void setStyle(int value) { style = value; }
    double startTime() const { return times.empty() ? 0 : times.front(); }
    double endTime() const { return times.empty() ? 0 : times.back(); }

    std::vector<double> times, values;
    double minTime = 0, minValue = -1, maxTime = 0, maxValue = 1;
    double timeInterval = 10.0 / 86400, valueInterval = 1;
    std::string numberFormat = "0.0";
    std::string title;
    std::uint32_t color = 0;
    int style = 0;
    graph::Area plotRect, timeScaleRect, valueScaleRect;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    PlotAxes axes() const { return {plotRect, minTime, maxTime, minValue, maxValue}; }
    bool drawScales(GdiCanvas& canvas, const QRect& r);
    void drawValueGrid(GdiCanvas& canvas, const PlotAxes& axes);
    void drawTimeGrid(GdiCanvas& canvas, const PlotAxes& axes);
};

}  // namespace report

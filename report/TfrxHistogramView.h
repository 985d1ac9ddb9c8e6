#pragma once

#include <cstdint>
#include <vector>

#include "report/TfrxCustomGraphicView.h"

class TTrend;

namespace report {

// A histogram of one series: the values are counted into bins once, by
// setValues, and only the counts travel in the data text. Bars are shaded by
// height, under a dotted grid with value labels and over a solid base line.
class TfrxHistogramView : public TfrxCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrxHistogramView";
    static constexpr std::size_t kFormatLength = 9, kTitleLength = 39;
    // More bins than this are not made (a tiny bin size would exhaust memory).
    static constexpr int kMaxBins = 100000;

    // trunc((max - min) / binSize) in 80-bit extended precision: 0..2 by 0.01
    // gives 199. 0 for a bin size that is not finite and positive.
    static int binCount(double minValue, double maxValue, double binSize);

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // Ignored when equal or when it would empty the range.
    void setMinValue(double v);
    void setMaxValue(double v);
    void setBinSize(double v) { binSize = v; }
    void setScaleInterval(double v) { scaleInterval = v; }
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    // Counts min <= v < max into the bins; NaN is not counted.
    void setValues(const TTrend& trend);
    void setValues(const std::vector<double>& values);

    std::vector<std::int32_t> bins;
    double minValue = 0, maxValue = 1, binSize = 0.1, scaleInterval = 0.1;
    std::uint32_t color = 0;
    std::string numberFormat = "0.0";
    std::string title;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    void drawGrid(GdiCanvas& canvas, const QRect& r, int left, int right, int top,
                  int bottom) const;
    void drawBars(GdiCanvas& canvas, int left, int right, int top, int bottom, int maxCount) const;
};

}  // namespace report

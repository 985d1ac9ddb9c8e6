#pragma once

#include <vector>

#include "components/GraphScales.h"
#include "report/PlotAxes.h"
#include "report/TfrxCustomGraphicView.h"

namespace report {

// An x/y plot: points as single pixels (style 0), a polyline (1) or bars
// (others), over a dotted grid with y labels left and x labels under the
// plot; a label pattern that is a date-time pattern labels with dates and
// times. Drawing keeps the intervals as set.
class TfrxPlotView : public TfrxCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrxPlotView";
    static constexpr std::size_t kFormatLength = 9, kTitleLength = 39;

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // n <= 0 empties the view.
    void setValues(int n, const double* x, const double* y);
    void setXValueLimits(double minimum, double maximum) { minX = minimum, maxX = maximum; }
    void setYValueLimits(double minimum, double maximum) { minY = minimum, maxY = maximum; }
    void setScaleInterval(double x, double y) { xInterval = x, yInterval = y; }
    void setNumberFormat(const std::string& x, const std::string& y) {
        xNumberFormat = x, yNumberFormat = y;
    }
    void setStyle(int value) { style = value; }

    std::vector<double> xValues, yValues;
    double minX = -1, minY = -1, maxX = 1, maxY = 1;
    double xInterval = 1, yInterval = 1;
    std::string xNumberFormat = "0.0", yNumberFormat = "0.0", title;
    std::uint32_t color = 0;
    int style = 0;
    graph::Area plotRect, xScaleRect, yScaleRect;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    PlotAxes axes() const { return {plotRect, minX, maxX, minY, maxY}; }
    void drawScales(GdiCanvas& canvas, const QRect& r) const;
    void drawPoints(GdiCanvas& canvas) const;
};

}  // namespace report

#pragma once

#include <QColor>
#include <vector>

#include "components/GraphScales.h"

class GdiCanvas;

namespace report {

// The plot area of the trend and x/y plot views with the ranges of its two
// axes: a value x lies at plot left + trunc((x - minX) * xScale + 0.5), a
// value y at plot bottom + trunc((y - minY) * yScale + 0.5), the y scale
// negative (values grow upwards).
struct PlotAxes {
    graph::Area plot;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;

    // Both ranges positive and the plot area not empty.
    bool usable() const;
    double xScale() const { return (plot.right - plot.left) / (maxX - minX); }
    double yScale() const { return (plot.top - plot.bottom) / (maxY - minY); }
    int x(double value) const;
    int y(double value) const;
    // The series (xs ascending) as a polyline or as bars from the zero line, in
    // the display controls' thinned walk; nothing when the axes are not usable
    // or the two arrays differ in size. Only the caller's clip cuts what
    // reaches outside the plot.
    void drawSeries(GdiCanvas& canvas, const std::vector<double>& xs, const std::vector<double>& ys,
                    QColor color, bool bars) const;
};

}  // namespace report

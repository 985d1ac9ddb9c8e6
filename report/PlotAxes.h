#pragma once

#include <QColor>
#include <QString>
#include <functional>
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

    // The label text of a tick.
    using TickText = std::function<QString(double)>;
    // The y grid in the pen set: for each tick of `step` from the first at or
    // above minY while it lies below the plot's top, a line from 10 pixels
    // left of the plot to its right edge, and the tick's text at labelLeft,
    // centred on the line but kept inside `scale`.
    void drawYGrid(GdiCanvas& canvas, double step, const graph::Area& scale, int labelLeft,
                   const TickText& text) const;
    // The x grid in the pen set: for each tick of `step` from the first at or
    // above minX while it lies left of `scale`'s right edge, a line from the
    // plot's top to 10 pixels below it, and the tick's text labelWidth / 2
    // left of the line at the bottom of `scale`, left out unless it lies whole
    // within fitLeft .. the scale's right edge.
    void drawXGrid(GdiCanvas& canvas, double step, const graph::Area& scale, int labelWidth,
                   int fitLeft, const TickText& text) const;
    // The two axes, solid black 2 pixels wide: the plot's left edge, and its
    // bottom edge on to `right`.
    static void drawAxes(GdiCanvas& canvas, const graph::Area& plot, int right);
};

}  // namespace report

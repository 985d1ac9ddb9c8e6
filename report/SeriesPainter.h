#pragma once

#include <QColor>
#include <QRect>
#include <vector>

#include "components/GdiCanvas.h"

namespace report {

// A rectangle as the views give it: left, top, right, bottom in device pixels.
struct PlotRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PlotRect&) const = default;
};

// Draws a series of (time, value) samples, times ascending, into a plot
// rectangle, as a polyline or as bars from the zero line; samples closer than
// one pixel in time collapse into one vertical minimum-to-maximum line, so
// the work is about one line per pixel column. The walk is the display
// controls' own (components/SeriesWalk.h): drawing starts at the last sample
// before minTime and stops after the segment that starts at the last sample
// before maxTime; only the caller's clip cuts what reaches outside.
class SeriesPainter {
public:
    struct Axes {
        PlotRect plot;
        double minTime, maxTime, minValue, maxValue;
    };

    SeriesPainter(const Axes& axes, const std::vector<double>& times,
                  const std::vector<double>& values);

    void drawLine(GdiCanvas& canvas, const QColor& color) const;
    void drawBars(GdiCanvas& canvas, const QColor& color) const;

private:
    bool usable() const;
    int X(int k) const;
    int Y(double v) const;
    // The display controls' thinning walk (walkThinned) over the samples,
    // one pixel column of time wide.
    template <class Segment, class Stroke>
    void walk(Segment segment, Stroke stroke) const;

    Axes axes;
    const std::vector<double>& times;
    const std::vector<double>& values;
    double xScale = 0, yScale = 0, px = 0;
};

}  // namespace report

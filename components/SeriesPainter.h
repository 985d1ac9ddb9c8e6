#pragma once

#include <QColor>
#include <functional>

class GdiCanvas;

// Draws an ordered series as a thinned line or as bars from the zero line
// (see walkThinned), mapping keys and values to pixels with the given
// functions. Used by the trend (time keys) and the 2-D plot (x keys) of the
// display controls and of the report. A run of close points is one vertical
// stroke of the line (a pixel when its ends meet), and two lines from the
// zero line in bars (none where a line has no length).
struct SeriesPainter {
    std::function<double(int)> key, value;
    std::function<int(double)> xOf, yOf;
    int count = 0;
    double start = 0.0, end = 0.0;
    double dt = 0.0;  // keys closer than this share a pixel column
    QColor color;

    void drawLines(GdiCanvas& canvas) const;
    void drawBars(GdiCanvas& canvas) const;

private:
    void stroke(GdiCanvas& canvas, int x, int y1, int y2) const;
};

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
class SeriesPainter {
public:
    // Point i of 0 .. count - 1 by its key and value.
    using Read = std::function<double(int)>;
    // The pixel column of a key, the pixel row of a value.
    using Pixel = std::function<int(double)>;

    // Everything is given here, so no field is ever left out: the points,
    // their pixels, the keys drawn (from start to end) and the key step of
    // one pixel column (keys closer than dt share a column), and the colour.
    SeriesPainter(int count, Read key, Read value, Pixel xOf, Pixel yOf, double start, double end,
                  double dt, QColor color);

    void drawLines(GdiCanvas& canvas) const;
    void drawBars(GdiCanvas& canvas) const;

private:
    void stroke(GdiCanvas& canvas, int x, int y1, int y2) const;

    int count;
    Read key, value;
    Pixel xOf, yOf;
    double start, end, dt;
    QColor color;
};

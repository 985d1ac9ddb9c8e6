/*
 * Both drawing methods hand walkThinned two callbacks: one joins point i to point j, the other
 * stands for a run of close points by its lowest and highest value. Keys and values become pixels
 * inside the callbacks, so thinning works on the data's own units.
 */
#include "components/SeriesPainter.h"

#include <algorithm>
#include <utility>

#include "components/GdiCanvas.h"
#include "components/SeriesWalk.h"

SeriesPainter::SeriesPainter(int count, Read key, Read value, Pixel xOf, Pixel yOf, double start,
                             double end, double dt, QColor color)
    : count(count),
      key(std::move(key)),
      value(std::move(value)),
      xOf(std::move(xOf)),
      yOf(std::move(yOf)),
      start(start),
      end(end),
      dt(dt),
      color(color) {}

// A line without length leaves no mark, so a run of equal rows is set as a pixel to stay visible.
void SeriesPainter::stroke(GdiCanvas& canvas, int x, int y1, int y2) const {
    if (y1 == y2) {
        canvas.setPixel(x, y1, color);
    } else {
        canvas.line(x, y1, x, y2);
    }
}

void SeriesPainter::drawLines(GdiCanvas& canvas) const {
    canvas.setPen(color);
    walkThinned(
        count, key, value, start, end, dt,
        [&](int i, int j) {
            const int x1 = xOf(key(i)), y1 = yOf(value(i)), x2 = xOf(key(j)), y2 = yOf(value(j));
            if (x1 == x2 && y1 == y2)
                canvas.setPixel(x1, y1, color);
            else
                canvas.line(x1, y1, x2, y2);
        },
        [&](int i, double lo, double hi) { stroke(canvas, xOf(key(i)), yOf(lo), yOf(hi)); });
}

void SeriesPainter::drawBars(GdiCanvas& canvas) const {
    canvas.setPen(color);
    canvas.setBrush(color);
    // Bars grow from the row of value 0, wherever the mapping puts it.
    const int y0 = yOf(0.0);
    walkThinned(
        count, key, value, start, end, dt,
        [&](int i, int j) {
            // The bar takes point i's value and reaches to point j's key; j's own value is not
            // used here.
            const int x1 = xOf(key(i)), x2 = xOf(key(j)), y = yOf(value(i));
            canvas.rectangle(x1, y0, x2, y);
        },
        [&](int i, double lo, double hi) {
            // Clamping to 0 anchors both lines at the zero line. A run from 3 to 8 gives a first
            // line of no length and a second from 0 to 8; a run from -2 to 5 uses both.
            const int x = xOf(key(i));
            canvas.line(x, y0, x, yOf(std::min(lo, 0.0)));
            canvas.line(x, y0, x, yOf(std::max(hi, 0.0)));
        });
    canvas.clearBrush();
}

/*
 * Maps samples to device pixels and draws them as a line or as bars. Both draw methods check
 * usable() first, then pass two callbacks to walk(): one for a segment between two samples, one
 * for the range of samples that share a pixel column.
 */
#include "report/SeriesPainter.h"

#include <algorithm>

#include "components/SeriesWalk.h"
#include "report/ViewMath.h"

namespace report {

// Both vectors are held by reference and must outlive the painter. An empty axis range makes the
// scales useless, but usable() stops the drawing before they are applied.
SeriesPainter::SeriesPainter(const Axes& a, const std::vector<double>& t,
                             const std::vector<double>& v)
    : axes(a), times(t), values(v) {
    xScale = (a.plot.right - a.plot.left) / (a.maxTime - a.minTime);
    // Negative, as device y grows downwards: values 0 to 50 on a plot from 0 to 100 give -2.
    yScale = (a.plot.top - a.plot.bottom) / (a.maxValue - a.minValue);
    px = 1 / xScale;
}

bool SeriesPainter::usable() const {
    return axes.maxTime - axes.minTime > 0 && axes.maxValue - axes.minValue > 0 &&
           axes.plot.left < axes.plot.right && axes.plot.top < axes.plot.bottom &&
           times.size() == values.size();
}

int SeriesPainter::X(int k) const {
    return axes.plot.left + ViewMath::trunc((times[k] - axes.minTime) * xScale + 0.5);
}

int SeriesPainter::Y(double v) const {
    return axes.plot.bottom + ViewMath::trunc((v - axes.minValue) * yScale + 0.5);
}

template <class Segment, class Stroke>
void SeriesPainter::walk(Segment segment, Stroke stroke) const {
    walkThinned(
        static_cast<int>(times.size()), [this](int k) { return times[k]; },
        [this](int k) { return values[k]; }, axes.minTime, axes.maxTime, px, segment, stroke);
}

void SeriesPainter::drawLine(GdiCanvas& canvas, const QColor& color) const {
    if (!usable()) return;
    canvas.setPen(color, 1);
    walk(
        [&](int i, int j) {
            QPoint a(X(i), Y(values[i])), b(X(j), Y(values[j]));
            if (a == b)
                canvas.setPixel(a.x(), a.y(), color);
            else
                canvas.line(a.x(), a.y(), b.x(), b.y());
        },
        [&](int i, double low, double high) {
            if (Y(low) == Y(high))
                canvas.setPixel(X(i), Y(low), color);
            else
                canvas.line(X(i), Y(low), X(i), Y(high));
        });
}

void SeriesPainter::drawBars(GdiCanvas& canvas, const QColor& color) const {
    if (!usable()) return;
    canvas.setPen(color, 1);
    canvas.setBrush(color);
    const int y0 = Y(0);
    walk(
        [&](int i, int j) {
            // The bar keeps sample i's value until sample j; min and max order its edges for
            // values below zero.
            canvas.fillRect(X(i), std::min(y0, Y(values[i])), X(j), std::max(y0, Y(values[i])),
                            color);
        },
        [&](int i, double low, double high) {
            // A column with low -2 and high 3 gets one stroke down and one up; if both are
            // positive, the first shrinks to the zero line.
            canvas.line(X(i), y0, X(i), Y(std::min(low, 0.0)));
            canvas.line(X(i), y0, X(i), Y(std::max(high, 0.0)));
        });
}

}  // namespace report

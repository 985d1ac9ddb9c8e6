/*
 * Turns axis values into pixels and draws series, grids and axis lines through that one mapping,
 * so a curve and its grid agree to the pixel. x() and y() scale the distance from the axis minimum
 * and add it to the plot's left or bottom edge. drawSeries() tests usable() itself, but the grids
 * and the two mapping methods do not. Their callers must make sure the ranges are positive, since
 * the scales divide by them.
 */
#include "report/PlotAxes.h"

#include "components/GdiCanvas.h"
#include "components/SeriesPainter.h"
#include "report/ViewMath.h"

namespace report {

bool PlotAxes::usable() const { return maxX - minX > 0 && maxY - minY > 0 && !plot.isEmpty(); }

// With left 50, right 250 and a range of 0 to 100 the scale is 2 pixels per unit, so the value 30
// lands at 50 + 60 = 110.
int PlotAxes::x(double value) const {
    return plot.left + ViewMath::round((value - minX) * xScale());
}

int PlotAxes::y(double value) const {
    return plot.bottom + ViewMath::round((value - minY) * yScale());
}

void PlotAxes::drawSeries(GdiCanvas& canvas, const std::vector<double>& xs,
                          const std::vector<double>& ys, QColor color, bool bars) const {
    // Both arrays are read with one index, so unequal sizes would run past the end of the shorter
    // one.
    if (!usable() || xs.size() != ys.size()) return;
    // The lambdas hold references to xs, ys and this object, so the painter must not outlive this
    // call. 1 / xScale() is the axis distance one pixel covers.
    const SeriesPainter series(
        static_cast<int>(xs.size()), [&](int i) { return xs[static_cast<std::size_t>(i)]; },
        [&](int i) { return ys[static_cast<std::size_t>(i)]; }, [this](double v) { return x(v); },
        [this](double v) { return y(v); }, minX, maxX, 1 / xScale(), color);
    if (bars)
        series.drawBars(canvas);
    else
        series.drawLines(canvas);
}

void PlotAxes::drawYGrid(GdiCanvas& canvas, double step, const graph::Area& scale, int labelLeft,
                         const TickText& text) const {
    const int t1 = canvas.textHeight("1");
    // y() falls as values grow, so ticks run upwards until one reaches the plot's top; a tick
    // exactly on the top edge is left out.
    for (double v : graph::ticks(graph::firstTick(minY, step), step,
                                 [&](double v) { return y(v) > plot.top; })) {
        const int Y = y(v);
        canvas.line(plot.left - 10, Y, plot.right, Y);
        canvas.textOut(labelLeft, graph::verticalLabelTop(scale, Y, t1), text(v));
    }
}

void PlotAxes::drawXGrid(GdiCanvas& canvas, double step, const graph::Area& scale, int labelWidth,
                         int fitLeft, const TickText& text) const {
    const int t1 = canvas.textHeight("1");
    for (double u : graph::ticks(graph::firstTick(minX, step), step,
                                 [&](double u) { return x(u) < scale.right; })) {
        const int X = x(u);
        canvas.line(X, plot.top, X, plot.bottom + 10);
        const QString label = text(u);
        // The label's place comes from the nominal labelWidth, but the fit test uses the measured
        // text width. With X = 100 and labelWidth = 40 the text starts at 80 whatever its length.
        if (graph::labelFits(X - labelWidth / 2, canvas.textWidth(label), fitLeft, scale.right))
            canvas.textOut(X - labelWidth / 2, scale.bottom - t1, label);
    }
}

void PlotAxes::drawAxes(GdiCanvas& canvas, const graph::Area& plot, int right) {
    canvas.setPen(Qt::black, 2, Qt::SolidLine);
    canvas.line(plot.left, plot.top, plot.left, plot.bottom);
    canvas.line(plot.left, plot.bottom, right, plot.bottom);
}

}  // namespace report

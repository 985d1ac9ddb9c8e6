/*
 * Paints a white ground, then the scales, then the data over them in the chosen style. Ticks,
 * points and series share one mapping: the distance from the range's start times a scale, plus
 * 0.5, truncated. Change it in one place and the data no longer sit on their grid lines. The range
 * checks in draw() protect the divisions in the private steps, while pointCell, which can be
 * called from outside, relies on its caller for them.
 */
#include "components/PlotRenderer.h"

#include <vector>

#include "components/GdiCanvas.h"
#include "components/IPlotValues.h"
#include "components/PixelMarks.h"
#include "components/SeriesPainter.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

namespace {

// Pixels per x unit; needs xMax > xMin, which draw() has checked.
double kxOf(const PlotParams& p, const graph::Layout& l) {
    return (l.plot.right - l.plot.left) / (p.xMax - p.xMin);
}
// Negative, since the plot's top has a smaller pixel row than its bottom, so larger y values move
// up.
double kyOf(const PlotParams& p, const graph::Layout& l) {
    return (l.plot.top - l.plot.bottom) / (p.yMax - p.yMin);
}

}  // namespace

void PlotRenderer::draw(QPainter& painter, QRect target, const PlotParams& p) {
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        canvas.fillRect(0, 0, target.width(), target.height(), Qt::white);
        const graph::Layout layout = graph::layoutOf(target.width(), target.height());
        // The comparisons are written negated so that a NaN limit also ends here instead of
        // reaching the divisions.
        if (p.values == nullptr || !(p.xMax > p.xMin) || !(p.yMax > p.yMin) ||
            layout.plot.isEmpty())
            return;
        drawScales(canvas, layout, p);
        if (p.style == PlotStyle::gsPoint) {
            drawPoints(canvas, layout, p);
        } else {
            drawSeries(canvas, layout, p);
        }
    });
}

void PlotRenderer::drawScales(GdiCanvas& canvas, const graph::Layout& l, const PlotParams& p) {
    const double kx = kxOf(p, l), ky = kyOf(p, l);
    graph::shadeVertical(canvas, l.verticalScale);
    graph::shadeHorizontal(canvas, l.horizontalScale, l.horizontalScale.top + 1);
    canvas.clearBrush();
    // The font comes before the two measurements below, which set how far apart ticks must be for
    // their labels to fit.
    canvas.setFont(graph::labelFont());
    canvas.setTextColor(Qt::black);
    canvas.setPen(QColor(208, 208, 208));
    const int lh = canvas.textHeight("1") + 5;
    const int lw = canvas.textWidth(qtText::toQString(p.xFormat)) + 10;
    // ky is negated to give the step a positive number of pixels per unit.
    const double yStep = graph::drawnStep(lh, -ky, p.yTick);
    auto yOf = [&](double t) { return l.plot.bottom + truncToInt((t - p.yMin) * ky + 0.5); };
    for (double t : graph::ticks(graph::firstTick(p.yMin, yStep), yStep,
                                 [&](double t) { return yOf(t) > l.verticalScale.top; })) {
        canvas.line(l.plot.left - 10, yOf(t), l.plot.right, yOf(t));
        canvas.textOut(l.verticalScale.left, graph::verticalLabelTop(l.verticalScale, yOf(t), lh),
                       qtText::toQString(graph::axisLabel(p.yFormat, t)));
    }
    const double xStep = graph::drawnStep(lw, kx, p.xTick);
    auto xOf = [&](double t) {
        return l.horizontalScale.left + truncToInt((t - p.xMin) * kx + 0.5);
    };
    // The strict test leaves out a tick that would fall on the scale's right edge.
    for (double t : graph::ticks(graph::firstTick(p.xMin, xStep), xStep,
                                 [&](double t) { return xOf(t) < l.horizontalScale.right; })) {
        canvas.line(xOf(t), l.plot.top, xOf(t), l.plot.bottom + 10);
        canvas.textOut(xOf(t) - lw / 2, l.horizontalScale.bottom - lh,
                       qtText::toQString(graph::axisLabel(p.xFormat, t)));
    }
}

// The row is computed on the negative scale and negated afterwards, so that bottom - row is the
// very pixel drawScales gives a tick of the same y. Truncation towards zero makes the two axes
// differ at their ends: with ranges 0 to 10 and a 100 x 100 area, x = 10 gives column 100 and is
// outside, while y = 10 gives -99.5, row 99, and is inside. Both outputs are written even when the
// result is false.
bool PlotRenderer::pointCell(const PlotParams& p, int w, int h, double x, double y, int& column,
                             int& row) {
    const double kx = w / (p.xMax - p.xMin), ky = -h / (p.yMax - p.yMin);
    column = truncToInt(kx * (x - p.xMin) + 0.5);
    row = -truncToInt(ky * (y - p.yMin) + 0.5);
    return column >= 0 && column < w && row >= 0 && row < h;
}

// Points are handled one by one, so their order does not matter here, unlike in drawSeries.
void PlotRenderer::drawPoints(GdiCanvas& canvas, const graph::Layout& l, const PlotParams& p) {
    const int w = l.plot.right - l.plot.left, h = l.plot.bottom - l.plot.top;
    PixelMarks marks(w, h);
    const int n = p.values->getCount();
    for (int i = 0; i < n; ++i) {
        int column = 0, row = 0;
        if (pointCell(p, w, h, p.values->getX(i), p.values->getY(i), column, row))
            marks.mark(column, row);
    }
    marks.draw(canvas, l.plot.left, l.plot.bottom, toQColor(p.color));
}

void PlotRenderer::drawSeries(GdiCanvas& canvas, const graph::Layout& l, const PlotParams& p) {
    const double kx = kxOf(p, l), ky = kyOf(p, l);
    IPlotValues& v = *p.values;
    // The lambdas hold references to this function's locals and parameters, so the painter must
    // not outlive this call. 1 / kx is the key width of one pixel column: at 50 pixels per unit,
    // keys closer than 0.02 share a column.
    const SeriesPainter series(
        v.getCount(), [&](int i) { return v.getX(i); }, [&](int i) { return v.getY(i); },
        [&](double x) { return l.plot.left + truncToInt(kx * (x - p.xMin) + 0.5); },
        [&](double y) { return l.plot.bottom + truncToInt(ky * (y - p.yMin) + 0.5); }, p.xMin,
        p.xMax, 1 / kx, toQColor(p.color));
    // draw() sends gsPoint elsewhere, so what remains besides lines is bars.
    if (p.style == PlotStyle::gsLine) {
        series.drawLines(canvas);
    } else {
        series.drawBars(canvas);
    }
}

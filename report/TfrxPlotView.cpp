/*
 * Draws x/y pairs over a scale grid and keeps them, with the plot's settings, as data text. Values
 * arrive through setValues or readData in two vectors of equal length, which drawing and writing
 * walk with one shared index. Drawing lays out the three rectangles first, because the axes are
 * built afresh from plotRect and the limits whenever they are needed. The scales go down before
 * the data, so points and curves lie on top of the grid.
 */
#include "report/TfrxPlotView.h"

#include "components/GraphScales.h"
#include "components/PixelMarks.h"
#include "platform/qtcore/QtText.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

std::unique_ptr<ReportObject> TfrxPlotView::clone() const {
    return std::make_unique<TfrxPlotView>(*this);
}

// Both pointers must reach at least n values; with n <= 0 they are not read.
void TfrxPlotView::setValues(int n, const double* x, const double* y) {
    xValues.clear();
    yValues.clear();
    if (n <= 0) return;
    xValues.assign(x, x + n);
    yValues.assign(y, y + n);
}

// The left margin is 1.5 times the width of "000.0" and the bottom one 1.5 text heights: a height
// of 12 pixels reserves 18 for the x labels.
void TfrxPlotView::drawData(GdiCanvas& canvas, const QRect& r) {
    int th = ViewMath::trunc(1.5 * canvas.textHeight("1"));
    int tw = ViewMath::trunc(1.5 * canvas.textWidth("000.0"));
    plotRect = {r.x() + tw, r.y(), r.x() + r.width(), r.y() + r.height() - th};
    yScaleRect = {r.x(), r.y(), plotRect.left, plotRect.bottom};
    xScaleRect = {plotRect.left, plotRect.bottom, r.x() + r.width(), r.y() + r.height()};
    drawScales(canvas, r);
    if (style == 0) return drawPoints(canvas);
    axes().drawSeries(canvas, xValues, yValues, toQColor(static_cast<int>(color)), style != 1);
}

void TfrxPlotView::drawScales(GdiCanvas& canvas, const QRect& r) const {
    canvas.fillRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), Qt::white);
    const PlotAxes a = axes();
    // The white ground is already painted, so a plot without values or usable axes stays blank.
    if (xValues.empty() || !a.usable()) return;
    const double xScale = a.xScale(), yScale = a.yScale();
    canvas.clearBrush();
    setFontStyle(canvas, false);
    canvas.setPen(Qt::black, 1, Qt::DotLine);
    int t1 = canvas.textHeight("1"), wy = canvas.textWidth(qtText::toQString(yNumberFormat)),
        wx = canvas.textWidth(qtText::toQString(xNumberFormat));
    a.drawYGrid(canvas, graph::drawnStep(1.5 * t1, -yScale, yInterval), yScaleRect,
                yScaleRect.left + wy / 4,
                [&](double v) { return qtText::toQString(graph::axisLabel(yNumberFormat, v)); });
    a.drawXGrid(canvas, graph::drawnStep(1.5 * wx, xScale, xInterval), xScaleRect, wx, r.x(),
                [&](double u) { return qtText::toQString(graph::axisLabel(xNumberFormat, u)); });
    PlotAxes::drawAxes(canvas, plotRect, xScaleRect.right);
}

// Each pixel is set once, however many points fall on it.
void TfrxPlotView::drawPoints(GdiCanvas& canvas) const {
    if (!axes().usable()) return;
    const int W = plotRect.right - plotRect.left, H = plotRect.bottom - plotRect.top;
    PixelMarks marks(W, H);
    // Adding 0.5 before the cut rounds the column: x = 0 between -1 and 1 on 200 pixels gives
    // column 100. The row counts upwards from the bottom edge, hence the changed sign.
    for (std::size_t i = 0; i < xValues.size(); ++i)
        marks.mark(
            ViewMath::trunc((xValues[i] - minX) * W / (maxX - minX) + 0.5),
            -ViewMath::trunc(
                (yValues[i] - minY) * (plotRect.top - plotRect.bottom) / (maxY - minY) + 0.5));
    marks.draw(canvas, plotRect.left, plotRect.bottom, toQColor(static_cast<int>(color)));
}

std::string TfrxPlotView::writeData() const {
    DataTextWriter out;
    // Besides the pairs there are 12 fields, so 16 leaves a little room.
    out.reserveFields(2 * xValues.size() + 16);
    out.writeInt(static_cast<std::int64_t>(xValues.size()));
    for (std::size_t i = 0; i < xValues.size(); ++i) {
        out.writeDouble(xValues[i]);
        out.writeDouble(yValues[i]);
    }
    for (double v : {xInterval, yInterval, minX, maxX, minY, maxY}) out.writeDouble(v);
    out.writeText(xNumberFormat, kFormatLength);
    out.writeText(yNumberFormat, kFormatLength);
    out.writeText(title, kTitleLength);
    out.writeInt(color);
    out.writeInt(style);
    return out.text();
}

// Fields must be read in the order writeData puts them out. Both vectors get their full size
// first, so they stay equally long, with zeros in the unread places, when the text ends early.
void TfrxPlotView::readData() {
    DataTextReader in(Persistidor);
    int count = 0;
    in.readCount(count, 4);
    xValues.assign(static_cast<std::size_t>(count), 0.0);
    yValues.assign(static_cast<std::size_t>(count), 0.0);
    for (int i = 0; i < count && in.ok(); ++i)
        in.readDouble(xValues[i]) && in.readDouble(yValues[i]);
    for (double* v : {&xInterval, &yInterval, &minX, &maxX, &minY, &maxY}) in.readDouble(*v);
    in.readText(xNumberFormat, kFormatLength);
    in.readText(yNumberFormat, kFormatLength);
    in.readText(title, kTitleLength);
    int c = static_cast<int>(color);
    if (in.readInt(c)) color = static_cast<std::uint32_t>(c);
    in.readInt(style);
}

}  // namespace report

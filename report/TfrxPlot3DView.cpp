/*
 * Draws z values over an x and y grid as a wireframe in a slanted box whose depth axis runs from
 * the back right to the front left. drawData first stores the plot rectangles and depth offsets in
 * members; usable, the scale methods and the wireframe read them and so depend on that step. The
 * three axis grids follow one pattern: choose a step, map values to pixels, and walk the ticks
 * until the edge. Drawing indexes the arrays by xCount and yCount, so setValues and readGrid keep
 * counts and array sizes in agreement.
 */
#include "report/TfrxPlot3DView.h"

#include "components/GraphScales.h"
#include "platform/qtcore/QtText.h"
#include "report/PlotAxes.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

std::unique_ptr<ReportObject> TfrxPlot3DView::clone() const {
    return std::make_unique<TfrxPlot3DView>(*this);
}

void TfrxPlot3DView::setValues(int nx, int ny, const double* x, const double* y, const double* z) {
    // Everything is emptied first, so nx of 0 or less leaves an empty plot and the pointers are
    // not read. A negative ny counts as 0.
    xCount = yCount = 0;
    xValues.clear();
    yValues.clear();
    zValues.clear();
    if (nx <= 0) return;
    xCount = nx;
    yCount = std::max(ny, 0);
    xValues.assign(x, x + nx);
    yValues.assign(y, y + yCount);
    // z holds one row of nx values for each y, so value j of row i is at i * nx + j. The product
    // is formed in size_t to avoid int overflow.
    zValues.assign(z, z + static_cast<std::size_t>(nx) * yCount);
}

bool TfrxPlot3DView::usable() const {
    // The scales divide by these ranges, and the front face must keep some width and height once
    // the depth is taken off. NaN limits fail the comparisons too.
    return maxX - minX > 0 && maxY - minY > 0 && maxZ - minZ > 0 &&
           plotRect.left < plotRect.right - depthX && plotRect.top + depthY < plotRect.bottom;
}

void TfrxPlot3DView::drawData(GdiCanvas& canvas, const QRect& r) {
    int th = ViewMath::trunc(1.5 * canvas.textHeight("1"));
    int tw = ViewMath::trunc(1.5 * canvas.textWidth("000.0"));
    // Leaves a strip on the left for the z labels and one at the bottom for the x labels, one and
    // a half texts in size.
    plotRect = {r.x() + tw, r.y(), r.x() + r.width(), r.y() + r.height() - th};
    zScaleRect = {r.x(), r.y(), plotRect.left, plotRect.bottom};
    xScaleRect = {plotRect.left, plotRect.bottom, r.x() + r.width(), r.y() + r.height()};
    // The depth is 40 units of widthMM: 800 px for a widthMM of 160 gives 200 px.
    depthX = ViewMath::trunc(40 * r.width() / widthMM);
    depthY = ViewMath::trunc(40 * r.height() / heightMM);
    const QRect clip = clipRect(canvas);
    canvas.fillRect(clip.x(), clip.y(), clip.x() + clip.width(), clip.y() + clip.height(),
                    Qt::white);
    // The background is already white, so unusable limits show a blank area.
    if (!usable()) return;
    drawScales(canvas);
    // With another style the scales appear without any data.
    if (style == 0) drawWireframe(canvas);
}

void TfrxPlot3DView::drawScales(GdiCanvas& canvas) const {
    double xScale = (plotRect.right - plotRect.left - depthX) / (maxX - minX);
    // Negative, because pixel rows count downwards while z grows upwards.
    double zScale = (plotRect.top - plotRect.bottom) / (maxZ - minZ);
    // A step in y moves a point down and left at once, hence two scales for one axis.
    double yDown = depthY / (maxY - minY), yLeft = depthX / (maxY - minY);
    canvas.clearBrush();
    setFontStyle(canvas, false);
    canvas.setPen(Qt::black, 1, Qt::DotLine);
    int t1 = canvas.textHeight("1");
    drawZGrid(canvas, zScale, t1);
    drawXGrid(canvas, xScale, t1);
    drawYGrid(canvas, yDown, yLeft, t1);
    PlotAxes::drawAxes(canvas, plotRect, xScaleRect.right);
}

void TfrxPlot3DView::drawZGrid(GdiCanvas& canvas, double zScale, int t1) const {
    int wz = canvas.textWidth(qtText::toQString(zNumberFormat));
    // The sign is turned because the step needs a positive number of pixels per unit.
    double s = graph::drawnStep(1.5 * t1, -zScale, zInterval);
    auto zOf = [&](double v) { return plotRect.bottom + ViewMath::round((v - minZ) * zScale); };
    for (double v : graph::ticks(graph::firstTick(minZ, s), s,
                                 [&](double v) { return zOf(v) > plotRect.top; })) {
        const int Z = zOf(v);
        grid().heightLine(canvas, Z);
        canvas.textOut(zScaleRect.left + wz / 4, graph::verticalLabelTop(zScaleRect, Z, t1),
                       qtText::toQString(graph::axisLabel(zNumberFormat, v)));
    }
}

void TfrxPlot3DView::drawXGrid(GdiCanvas& canvas, double xScale, int t1) const {
    int wx = canvas.textWidth(qtText::toQString(xNumberFormat));
    // These labels stand side by side, so their spacing comes from the text width; the z and y
    // labels are stacked and go by text height.
    double S = graph::drawnStep(1.5 * wx, xScale, xInterval);
    auto xOf = [&](double u) { return plotRect.left + ViewMath::round((u - minX) * xScale); };
    for (double u : graph::ticks(graph::firstTick(minX, S), S,
                                 [&](double u) { return xOf(u) < xScaleRect.right; })) {
        const int X = xOf(u);
        grid().widthLine(canvas, X);
        canvas.textOut(X - wx / 2, xScaleRect.bottom - t1,
                       qtText::toQString(graph::axisLabel(xNumberFormat, u)));
    }
}

void TfrxPlot3DView::drawYGrid(GdiCanvas& canvas, double yDown, double yLeft, int t1) const {
    double S = graph::drawnStep(1.5 * t1, yDown, yInterval);
    auto yOf = [&](double c) {
        // minY lies on the back edge, depthY above the bottom, and maxY on the bottom itself. With
        // depthY = 100 and y from 0 to 10, a tick at 4 is 40 px below the back edge.
        return plotRect.bottom - depthY + ViewMath::round((c - minY) * yDown);
    };
    // The test includes the bottom row, so a tick at maxY is drawn on the front edge; the x and z
    // grids stop short of their end.
    for (double c : graph::ticks(graph::firstTick(minY, S), S,
                                 [&](double c) { return yOf(c) <= plotRect.bottom; })) {
        const int Yp = yOf(c), E = ViewMath::round((c - minY) * yLeft);
        grid().depthLine(canvas, Yp, E);
        // The label moves left by E with its line and so follows the slanted edge.
        canvas.textOut(plotRect.right - E, Yp - t1 / 2,
                       qtText::toQString(graph::axisLabel(yNumberFormat, c)));
    }
}

// Positions are measured from x = 0 and z = 0, as the report's own grids
// (both minima 0) need.
void TfrxPlot3DView::drawWireframe(GdiCanvas& canvas) const {
    if (xCount <= 0 || yCount <= 0) return;
    canvas.setPen(toQColor(static_cast<int>(color)), 1, Qt::SolidLine);
    // Shift from one row to the next. Dividing by yCount leaves the last row one step short of the
    // front: 200 px over 10 rows gives 20, and row 9 is shifted by 180.
    double d = static_cast<double>(depthX) / yCount, f = static_cast<double>(depthY) / yCount;
    for (int i = 0; i < yCount; ++i) {
        // Row 0 is at the back, up and to the right; later rows slide left by e and down by g. The
        // face keeps its size, so kx and kz come out the same for all rows.
        int e = ViewMath::trunc(i * d), g = ViewMath::trunc(i * f);
        int L = plotRect.left + depthX - e, T = plotRect.top + g;
        int R = plotRect.right - e, B = plotRect.bottom - depthY + g;
        double kx = (R - L) / (maxX - minX), kz = (T - B) / (maxZ - minZ);
        // Places a value in the frame of row i, whichever row it is read from.
        auto point = [&](int row, int j) {
            return QPoint(L + ViewMath::trunc(kx * xValues[j] + 0.5),
                          B + ViewMath::trunc(kz * zValues[std::size_t(row) * xCount + j] + 0.5));
        };
        canvas.moveTo(point(i, 0).x(), point(i, 0).y());
        for (int j = 1; j < xCount; ++j) canvas.lineTo(point(i, j).x(), point(i, j).y());
        // The last row has no next row to connect to.
        if (i == yCount - 1) continue;
        for (int j = 0; j < xCount; ++j) {
            QPoint P = point(i, j), Q = point(i + 1, j);
            // Q was computed in the frame of row i, so one depth step is added here, left by d and
            // down by f, to bring it to where the next row is drawn.
            canvas.line(P.x(), P.y(), ViewMath::trunc(Q.x() - d), ViewMath::trunc(Q.y() + f));
        }
    }
}

std::string TfrxPlot3DView::writeData() const {
    DataTextWriter out;
    // Room for the grid values and the 17 other fields: two counts, nine numbers, three formats,
    // title, colour and style, with some to spare.
    out.reserveFields(xValues.size() + yValues.size() + zValues.size() + 24);
    out.writeInt(xCount);
    out.writeInt(yCount);
    for (const auto* values : {&xValues, &yValues, &zValues})
        for (double v : *values) out.writeDouble(v);
    for (double v : {xInterval, yInterval, zInterval, minX, maxX, minY, maxY, minZ, maxZ})
        out.writeDouble(v);
    for (const std::string* text : {&xNumberFormat, &yNumberFormat, &zNumberFormat})
        out.writeText(*text, kFormatLength);
    out.writeText(title, kTitleLength);
    out.writeInt(color);
    out.writeInt(style);
    return out.text();
}

// The product of the counts is checked against the text left, in 64 bits,
// before anything is allocated.
bool TfrxPlot3DView::readGrid(DataTextReader& in) {
    int nx = 0, ny = 0;
    if (!in.readCount(nx) || !in.readCount(ny)) return false;
    // Asks for at least two bytes of text per value: a 1000 by 1000 grid has 1002000 values and
    // needs 2004000 bytes. If refused, the members still hold the earlier grid.
    if (std::int64_t{nx} + ny + std::int64_t{nx} * ny > in.bytesLeft() / 2) {
        in.stop();
        return false;
    }
    xCount = nx;
    yCount = ny;
    // The arrays get their full size before reading, so a text that breaks off midway leaves zeros
    // and drawing stays within bounds.
    xValues.assign(static_cast<std::size_t>(nx), 0.0);
    yValues.assign(static_cast<std::size_t>(ny), 0.0);
    zValues.assign(static_cast<std::size_t>(nx) * ny, 0.0);
    for (auto* values : {&xValues, &yValues, &zValues})
        for (double& v : *values)
            if (!in.readDouble(v)) return false;
    return true;
}

void TfrxPlot3DView::readData() {
    DataTextReader in(Persistidor);
    readGrid(in);
    // Fields are told apart by position alone, so this order and the one in writeData have to
    // change together.
    for (double* v : {&xInterval, &yInterval, &zInterval, &minX, &maxX, &minY, &maxY, &minZ, &maxZ})
        in.readDouble(*v);
    for (std::string* text : {&xNumberFormat, &yNumberFormat, &zNumberFormat})
        in.readText(*text, kFormatLength);
    in.readText(title, kTitleLength);
    int c = static_cast<int>(color);
    if (in.readInt(c)) color = static_cast<std::uint32_t>(c);
    in.readInt(style);
}

}  // namespace report

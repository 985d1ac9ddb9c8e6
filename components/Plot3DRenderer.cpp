/*
 * Paints a white ground, stops there if the ranges or the area cannot carry a plot, and otherwise
 * draws the scales and then the rows over them. Rows run from back to front, so nearer bars cover
 * farther ones. Both passes derive their pixel scales from the same layout and ranges, and they
 * divide by those ranges without checking, so they rely on the test made in draw().
 */
#include "components/Plot3DRenderer.h"

#include <vector>

#include "components/GdiCanvas.h"
#include "components/IPlot3DValues.h"
#include "components/ObliqueGrid.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

namespace {

constexpr int D = Plot3DRenderer::kDepth;

// Each strict comparison also fails for NaN, so later divisions by the ranges are by positive
// numbers. The area must exceed the depth both ways: otherwise the front face has no width and the
// rows' height scale is not negative.
bool drawable(const Plot3DParams& p, const graph::Area& a) {
    return p.values != nullptr && p.xMax > p.xMin && p.yMax > p.yMin && p.zMax > p.zMin &&
           a.left < a.right - D && a.top + D < a.bottom;
}

}  // namespace

// Blends each 8-bit channel from a pale start s towards c. A channel of 200 starts at 240 and is
// 220 in row 2 of 4; one of 40 starts at 220 and is 130 there. Since the divisor is `rows`, the
// last row stops one step short of c. `rows` must not be 0, which drawRows ensures by returning
// early.
int Plot3DRenderer::rowColor(int color, int row, int rows) {
    int result = 0;
    for (int shift : {0, 8, 16}) {
        const int c = (color >> shift) & 0xFF;
        const int s = c < 60 ? c + 180 : 240;
        result |= truncToInt(s + static_cast<double>(c - s) * row / rows) << shift;
    }
    return result;
}

void Plot3DRenderer::draw(QPainter& painter, QRect target, const Plot3DParams& p) {
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        canvas.fillRect(0, 0, target.width(), target.height(), Qt::white);
        const graph::Layout layout = graph::layoutOf(target.width(), target.height());
        if (!drawable(p, layout.plot)) return;
        drawScales(canvas, layout, p);
        drawRows(canvas, layout, p);
    });
}

void Plot3DRenderer::drawScales(GdiCanvas& canvas, const graph::Layout& l, const Plot3DParams& p) {
    const int L = l.plot.left, T = l.plot.top, R = l.plot.right, B = l.plot.bottom;
    // kz is negative because pixel rows grow downwards while z grows upwards; it is negated where
    // a step needs a positive scale.
    const double kx = (R - L - D) / (p.xMax - p.xMin), kz = (T - B) / (p.zMax - p.zMin),
                 ky = D / (p.yMax - p.yMin);
    graph::shadeVertical(canvas, l.verticalScale);
    graph::shadeHorizontal(canvas, l.horizontalScale, l.horizontalScale.top + 1);
    canvas.clearBrush();
    canvas.setFont(graph::labelFont());
    canvas.setTextColor(Qt::black);
    canvas.setPen(QColor(208, 208, 208));
    const int lh = canvas.textHeight("1") + 5;
    // The label width is measured on the format text, not on the actual numbers, plus a gap of 10
    // pixels. It sets the spacing of the x ticks, so the font must be chosen before this.
    const int lw = canvas.textWidth(qtText::toQString(p.xFormat)) + 10;
    const ObliqueGrid grid{l.plot, D, D};
    auto label = [&](int x, int y, const std::string& format, double t) {
        canvas.textOut(x, y, qtText::toQString(graph::axisLabel(format, t)));
    };
    const double zStep = graph::drawnStep(lh, -kz, p.zTick);
    auto zy = [&](double t) { return B + truncToInt((t - p.zMin) * kz + 0.5); };
    for (double t : graph::ticks(graph::firstTick(p.zMin, zStep), zStep,
                                 [&](double t) { return zy(t) > l.verticalScale.top; })) {
        const int y = zy(t);
        grid.heightLine(canvas, y);
        label(l.verticalScale.left, y - lh / 2, p.zFormat, t);
    }
    const double xStep = graph::drawnStep(lw, kx, p.xTick);
    // Tick columns count from the scale strip's left edge and the rows from the plot's, so ticks
    // and curves line up while the two edges are equal.
    auto xx = [&](double t) {
        return l.horizontalScale.left + truncToInt((t - p.xMin) * kx + 0.5);
    };
    for (double t : graph::ticks(graph::firstTick(p.xMin, xStep), xStep,
                                 [&](double t) { return xx(t) < l.horizontalScale.right; })) {
        const int x = xx(t);
        grid.widthLine(canvas, x);
        label(x - lw / 2, l.horizontalScale.bottom - lh, p.xFormat, t);
    }
    const double yStep = graph::drawnStep(lh, ky, p.yTick);
    // Pixels forward of the back wall: 0 at yMin and D at yMax. With y from 0 to 10, t = 5 gives
    // 100, so the line lies at row B - 100 and its label starts at R - 100.
    auto depth = [&](double t) { return truncToInt((t - p.yMin) * ky + 0.5); };
    // The test amounts to depth(t) <= D, so a tick exactly at yMax is still drawn on the front
    // edge.
    for (double t : graph::ticks(graph::firstTick(p.yMin, yStep), yStep,
                                 [&](double t) { return B - D + depth(t) <= B; })) {
        const int g = depth(t), yy = B - D + g;
        grid.depthLine(canvas, yy, g);
        label(R - g, yy - lh / 2, p.yFormat, t);
    }
}

void Plot3DRenderer::drawRows(GdiCanvas& canvas, const graph::Layout& l, const Plot3DParams& p) {
    IPlot3DValues& v = *p.values;
    const int nx = v.getXCount(), ny = v.getYCount();
    // Guards the division by ny below and the read of xs[0].
    if (nx <= 0 || ny <= 0) return;
    const int L = l.plot.left, T = l.plot.top, R = l.plot.right, B = l.plot.bottom;
    const double kx = (R - L - D) / (p.xMax - p.xMin), kz = (T - B + D) / (p.zMax - p.zMin);
    const double delta = static_cast<double>(D) / ny;
    std::vector<int> xs(static_cast<std::size_t>(nx));
    // Column offsets are the same for every row, so they are computed once and each row just adds
    // its own origin ox.
    for (int i = 0; i < nx; ++i) xs[static_cast<std::size_t>(i)] = truncToInt(v.getX(i) * kx + 0.5);
    for (int j = 0; j < ny; ++j) {
        // Each row moves left and down by the same amount. With 4 rows delta is 50, so d is 0, 50,
        // 100 and 150, and the front row stays 50 pixels short of the front edge.
        const int d = truncToInt(j * delta);
        const int ox = L + D - d, oy = B - D + d;
        auto y = [&](double z) { return oy + truncToInt(z * kz + 0.5); };
        const QColor color = toQColor(rowColor(p.color, j, ny));
        canvas.setPen(color);
        if (p.style == Plot3DStyle::gsBar) {
            canvas.setBrush(color);
            // A bar spans from its own column to the next, so nx columns give nx - 1 bars and the
            // last column's z is not drawn.
            for (int i = 0; i + 1 < nx; ++i) {
                const int x1 = ox + xs[static_cast<std::size_t>(i)],
                          x2 = ox + xs[static_cast<std::size_t>(i) + 1];
                canvas.rectangle(x1, oy, x2, y(v.getZ(i, j)));
            }
            canvas.clearBrush();
            continue;
        }
        canvas.moveTo(ox + xs[0], y(v.getZ(0, j)));
        for (int i = 1; i < nx; ++i)
            canvas.lineTo(ox + xs[static_cast<std::size_t>(i)], y(v.getZ(i, j)));
        // The front row has no row after it; reading row j + 1 here would go past the grid.
        if (j == ny - 1) continue;
        // Connectors to the same column of the next row make the mesh.
        for (int i = 0; i < nx; ++i) {
            const int x = ox + xs[static_cast<std::size_t>(i)];
            // y() measures from the current row's base, so delta is added to reach the next row's
            // base, and subtracted from x for its shift to the left.
            canvas.line(x, y(v.getZ(i, j)), truncToInt(x - delta),
                        truncToInt(y(v.getZ(i, j + 1)) + delta));
        }
    }
}

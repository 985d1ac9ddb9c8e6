/*
 * Paints a scrolled grid of cells and, separately, small beat traces inside a cell. CellGrid turns
 * the pixel size and cell count into a layout, and draw lays down background, marks, selection,
 * grid lines and cell contents in that order, so later layers lie over earlier ones. The callback
 * gets only the cell number and its corner, so a caller that uses drawPatterns must supply a
 * CellGrid of its own.
 */
#include "components/BeatGridRenderer.h"

#include <algorithm>
#include <cmath>

#include "components/GdiCanvas.h"
#include "model/VectorPropio.h"
#include "platform/numbers/NumberText.h"

using platform::truncToInt;

CellGrid CellGrid::of(int width, int height, int cellSize, int count, int firstRow) {
    CellGrid g;
    // Cell width, columns and visible rows are held at 1 or more because the layout and the cell
    // lookups divide by them. Width 320 with cells of 50 gives 6 columns, and 20 cells then fill
    // (20 + 5) / 6 = 4 rows.
    g.cellWidth = std::max(cellSize, 1);
    g.cellHeight = 2 * g.cellWidth;
    g.columns = std::max(width / g.cellWidth, 1);
    g.visibleRows = std::max(height / g.cellHeight, 1);
    g.count = std::max(count, 0);
    g.totalRows = (g.count + g.columns - 1) / g.columns;
    g.firstRow = firstRow;
    return g;
}

bool CellGrid::isVisible(int k) const {
    // With more than one column, integer division turns k = -1 into row 0, so the sign of k needs
    // its own test.
    const int row = k / columns;
    return k >= 0 && k < count && row >= firstRow && row < firstRow + visibleRows;
}

void BeatGridRenderer::draw(QPainter& painter, QRect target, const BeatGridParams& p,
                            const CellPainter& drawCell) {
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        canvas.fillRect(0, 0, target.width(), target.height(), Qt::white);
        const CellGrid g =
            CellGrid::of(target.width(), target.height(), p.cellSize, p.count, p.firstRow);
        for (int k = 0; k < g.count && k < static_cast<int>(p.marks.size()); ++k) {
            if (p.marks[static_cast<std::size_t>(k)] == 0 || !g.isVisible(k)) continue;
            canvas.fillRect(g.cellX(k) + 1, g.cellY(k) + 1, g.cellX(k) + g.cellWidth,
                            g.cellY(k) + g.cellHeight, QColor(0xE8, 0xE8, 0xE8));
        }
        // An index outside the cells, such as -1, fails isVisible and draws no selection.
        const int s = p.selectedIndex;
        if (g.isVisible(s)) {
            canvas.setPen(QColor(0xD0, 0xD0, 0xD0), 2);
            canvas.setBrush(QColor(0xF0, 0xF0, 0xF0));
            canvas.rectangle(g.cellX(s), g.cellY(s), g.cellX(s) + g.cellWidth + 1,
                             g.cellY(s) + g.cellHeight + 1);
            canvas.clearBrush();
            if (p.focused) {
                canvas.frame3D(QRect(g.cellX(s), g.cellY(s), g.cellWidth + 1, g.cellHeight + 1),
                               p.frameLight, p.frameDark, 3);
            }
        }
        canvas.setPen(QColor(0xC0, 0xC0, 0xC0));
        for (int k = 1; k <= g.visibleRows; ++k)
            canvas.line(0, k * g.cellHeight, g.columns * g.cellWidth, k * g.cellHeight);
        for (int l = 1; l <= g.columns; ++l)
            canvas.line(l * g.cellWidth, 0, l * g.cellWidth, g.visibleRows * g.cellHeight);
        canvas.setTextColor(QColor(0x80, 0x80, 0x80));
        for (int k = g.firstRow * g.columns; k < g.count; ++k) {
            if (g.isVisible(k)) drawCell(canvas, k, g.cellX(k), g.cellY(k));
        }
    });
}

void BeatGridRenderer::drawPatterns(GdiCanvas& canvas, int x, int y, const CellGrid& grid,
                                    const std::vector<VectorPropio>& patterns, int channels,
                                    double pacedLimit, QColor color) {
    if (channels <= 0) return;
    const int band = (grid.cellHeight - 10) / channels;
    // With cellHeight 100 and 2 channels a band is 45 rows, so 0.5 lands on the band's top, 0 lies
    // 22 rows lower and -0.5 lies 44 lower.
    auto yOf = [&](double v, int j) {
        return truncToInt((1 - 2 * v) * (band / 2) + j * band + y + 5);
    };
    const int drawn = std::min(channels, static_cast<int>(patterns.size()));
    for (int j = 0; j < drawn; ++j) {
        const VectorPropio& pattern = patterns[static_cast<std::size_t>(j)];
        const int n = pattern.count();
        if (n < 2) continue;
        if (std::ceil(pattern[0]) <= pacedLimit) {
            canvas.setPen(QColor(0x80, 0, 0));
            for (int m = 0; m < drawn; ++m) {
                const VectorPropio& other = patterns[static_cast<std::size_t>(m)];
                if (other.count() < 2) continue;
                canvas.line(x + 5, yOf(other[1], m) + 5, x + 5, yOf(other[1], m) - 5);
            }
        }
        canvas.setPen(color);
        canvas.moveTo(x + 5, yOf(pattern[1], j));
        // Multiplying before dividing keeps rounding from adding up: a 50 wide cell and n = 5 put
        // the points at x + 13 to x + 37, after a flat start from x + 5.
        for (int i = 1; i < n; ++i)
            canvas.lineTo(x + 5 + i * (grid.cellWidth - 10) / n, yOf(pattern[i], j));
    }
}

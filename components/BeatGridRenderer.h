#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <functional>
#include <vector>

class GdiCanvas;
class VectorPropio;

// Geometry of a grid of cells CellSize wide and twice as high, scrolled by
// whole rows (integer pixels).
struct CellGrid {
    int cellWidth = 50, cellHeight = 100;
    int columns = 1, visibleRows = 1, totalRows = 0;
    int firstRow = 0;
    int count = 0;

    static CellGrid of(int width, int height, int cellSize, int count, int firstRow);
    // Whether cell k lies on one of the visible rows; its top-left corner.
    bool isVisible(int k) const;
    int cellX(int k) const { return k % columns * cellWidth; }
    int cellY(int k) const { return (k / columns - firstRow) * cellHeight; }
};

// What the cell-grid picture depends on besides its cells' contents.
struct BeatGridParams {
    int cellSize = 50;
    int firstRow = 0;
    int count = 0;
    int selectedIndex = 0;
    std::vector<int> marks;  // non-zero: cell marked; by cell position
    bool focused = false;
    QColor frameLight = QColor(255, 255, 255), frameDark = QColor(128, 128, 128);
};

// Draws the grid of the beat class and beat selection displays: marks, the
// selected cell, grid lines, then each visible cell through drawCell.
class BeatGridRenderer {
public:
    using CellPainter = std::function<void(GdiCanvas& canvas, int cell, int x, int y)>;
    static void draw(QPainter& painter, QRect target, const BeatGridParams& params,
                     const CellPainter& drawCell);

    // One beat pattern per channel in a cell at (x, y): channel j in band j of
    // (cellHeight - 10) / channels rows, +0.5 at the band's top; the first
    // value is not drawn; a pattern whose first value is at or below
    // pacedLimit gets pacemaker ticks in every band.
    static void drawPatterns(GdiCanvas& canvas, int x, int y, const CellGrid& grid,
                             const std::vector<VectorPropio>& patterns, int channels,
                             double pacedLimit, QColor color);
};

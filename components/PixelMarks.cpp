/*
 * Collects points in a row-major byte grid, then paints the set cells in one drawPoints call, so
 * painting cost is bounded by the area.
 */
#include "components/PixelMarks.h"

#include <QPolygon>
#include <algorithm>

#include "components/GdiCanvas.h"

// The grid is sized from the clamped members, not the parameters, hence `this->` and their
// declaration before `marked`. A width of -5 gives an empty grid, and mark() then rejects every
// point.
PixelMarks::PixelMarks(int width, int height)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      marked(static_cast<std::size_t>(this->width) * this->height, 0) {}

void PixelMarks::mark(int column, int row) {
    if (column < 0 || column >= width || row < 0 || row >= height) return;
    marked[static_cast<std::size_t>(row) * width + column] = 1;
}

void PixelMarks::draw(GdiCanvas& canvas, int left, int bottom, QColor color) const {
    QPolygon pixels;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (marked[static_cast<std::size_t>(row) * width + column])
                pixels << QPoint(left + column, bottom - row);
        }
    }
    canvas.setPen(color);
    canvas.painter().drawPoints(pixels);
}

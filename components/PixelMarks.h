#pragma once

#include <QColor>
#include <cstdint>
#include <vector>

class GdiCanvas;

// The pixels of a width x height area that points fall on, each drawn once
// however many points share it: a plot of a day's beats is a few thousand
// pixels, not a hundred thousand painter calls.
class PixelMarks {
public:
    PixelMarks(int width, int height);
    // Marks the pixel of column `column` and row `row`, rows counted up from
    // the bottom; a pixel outside the area is left out.
    void mark(int column, int row);
    // Draws every marked pixel at (left + column, bottom - row).
    void draw(GdiCanvas& canvas, int left, int bottom, QColor color) const;

private:
    int width, height;
    std::vector<std::uint8_t> marked;
};

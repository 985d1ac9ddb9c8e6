#pragma once

#include <QLine>
#include <QPoint>
#include <utility>
#include <vector>

class GdiCanvas;
class QPainter;

// Vertical strokes of many pixel columns gathered by colour and drawn with one
// call per colour: a page of envelopes is hundreds of thousands of strokes,
// and one painter call each would cost more than everything else. Strokes
// follow lineTo's rule (the end pixel is left out); a stroke of one row is a
// single pixel.
class StrokeBatch {
public:
    // Colour 0x00BBGGRR.
    void add(int x, int y1, int y2, int color) {
        Bucket& b =
            !buckets.empty() && buckets[last].color == color ? buckets[last] : bucketOf(color);
        if (y1 == y2) b.points.emplace_back(x, y1);
        // Stored downward with the end left out, as the painter draws them.
        else if (y1 < y2)
            b.lines.emplace_back(x, y1, x, y2);
        else
            b.lines.emplace_back(x, y2 + 1, x, y1 + 1);
    }
    // Draws and forgets everything gathered (keeping the memory for the next strokes).
    void flush(GdiCanvas& canvas);

private:
    struct Bucket {
        int color;
        std::vector<QLine> lines;
        std::vector<QPoint> points;
    };
    Bucket& bucketOf(int color);
    // Writes the strokes straight into the painter's image when it is a plain
    // 32-bit image under a translation only; false when it is not.
    bool flushIntoImage(QPainter& painter);
    void clear();

    std::vector<Bucket> buckets;
    std::size_t last = 0;
};

/*
 * Marks cells of a small area, draws them at an offset and scans the whole image, so a stray red
 * pixel fails the test like a missing one.
 */
#include "components/PixelMarks.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "components/GdiCanvas.h"
#include "components/support/ComponentFixtures.h"

TEST(PixelMarksDrawing, EachMarkedPixelOnceRowsCountedUpFromTheBottom) {
    QImage image = whiteImage(40, 40);
    {
        QPainter painter(&image);
        GdiCanvas canvas(painter);
        PixelMarks marks(10, 5);
        for (int i = 0; i < 1000; ++i) marks.mark(3, 2);
        marks.mark(0, 0);
        marks.mark(9, 4);
        // Outside the area: left out.
        for (const auto& [column, row] : {std::pair{10, 0}, {-1, 0}, {0, 5}, {0, -1}})
            marks.mark(column, row);
        marks.draw(canvas, 20, 30, Qt::red);
    }
    std::vector<QPoint> red;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (rgbAt(image, x, y) == 0xFF0000u) red.emplace_back(x, y);
    // A mark lands at (20 + column, 30 - row): (9, 4) gives (29, 26). The scan goes from the top
    // row down, so the highest row comes first.
    EXPECT_EQ(red, (std::vector<QPoint>{{29, 26}, {23, 28}, {20, 30}}));
}

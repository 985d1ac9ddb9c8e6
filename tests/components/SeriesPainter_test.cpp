#include "components/SeriesPainter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "components/GdiCanvas.h"
#include "components/support/ComponentFixtures.h"

namespace {

constexpr unsigned kRed = 0xFF0000, kPainterWhite = 0xFFFFFF;

// Keys are pixel columns, values rise from the zero line at row 30; a pixel
// column holds keys 1 apart.
QImage drawn(const std::vector<double>& keys, const std::vector<double>& values, bool bars) {
    QImage image = whiteImage(40, 40);
    QPainter painter(&image);
    GdiCanvas canvas(painter);
    const SeriesPainter series(
        static_cast<int>(keys.size()), [&](int i) { return keys[static_cast<std::size_t>(i)]; },
        [&](int i) { return values[static_cast<std::size_t>(i)]; },
        [](double k) { return static_cast<int>(k); },
        [](double v) { return 30 - static_cast<int>(v); }, 0, 40, 1, Qt::red);
    if (bars)
        series.drawBars(canvas);
    else
        series.drawLines(canvas);
    return image;
}

}  // namespace

TEST(SeriesPainterLines, SegmentsStrokesAndSinglePixels) {
    struct Case {
        std::vector<double> keys, values;
        int column;
        std::vector<int> rows;
    };
    const Case cases[] = {
        // A level segment from column 2 to 6, its end left out.
        {{2, 6}, {5, 5}, 5, {25}},
        {{2, 6}, {5, 5}, 6, {}},
        // A run closer than one column: one stroke drawn up from its minimum
        // to its maximum, the top left out.
        {{2, 6, 6.2, 6.5},
         {5, 5, 10, 20},
         6,
         {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        // A run whose ends meet: the pixel.
        {{20, 20.5}, {0, 0}, 20, {30}},
    };
    for (const Case& c : cases) {
        const QImage image = drawn(c.keys, c.values, false);
        EXPECT_EQ(rowsOfColor(image, c.column, kRed), c.rows) << c.keys.size() << " " << c.column;
    }
}

TEST(SeriesPainterBars, BarsReachFromTheZeroLineToTheNextSample) {
    const QImage image = drawn({2, 6, 10}, {5, -3, 0}, true);
    // Value 5 from column 2 to 5, rows 25 .. 29.
    EXPECT_EQ(rowsOfColor(image, 2, kRed), (std::vector<int>{25, 26, 27, 28, 29}));
    EXPECT_EQ(rowsOfColor(image, 5, kRed), (std::vector<int>{25, 26, 27, 28, 29}));
    // Value -3 below the zero line, columns 6 .. 9.
    EXPECT_EQ(rowsOfColor(image, 6, kRed), (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(rgbAt(image, 10, 30), kPainterWhite);
}

TEST(SeriesPainterBars, ARunDrawsTwoLinesFromTheZeroLineAndNothingWhenAllZero) {
    struct Case {
        std::vector<double> values;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {{4, -2, 0}, {27, 28, 29, 30, 31}},  // up to 4 and down to -2, the ends left out
        {{3, 3, 0}, {28, 29, 30}},           // the minimum raised to 0: no line down
        {{0, 0, 0}, {}},                     // no length either way
    };
    for (const Case& c : cases) {
        const QImage image =
            drawn({5, 5.3, 5.6, 30}, {c.values[0], c.values[1], c.values[2], 0}, true);
        EXPECT_EQ(rowsOfColor(image, 5, kRed), c.rows) << c.values[0];
    }
}

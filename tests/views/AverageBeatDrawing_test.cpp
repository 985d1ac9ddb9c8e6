#include "views/AverageBeatDrawing.h"

#include <gtest/gtest.h>

namespace {

// A plot 100 px high from y 0: middle 50, bottom 99.
TEST(AverageBeatBaseline, TheBeatShowsWholeWithTheLeastMove) {
    const QRect plot(0, 0, 200, 100);
    const struct {
        int highest, lowest, baseline;
    } cases[] = {
        {-30, 20, 50},   // fits around the middle
        {-80, 10, 80},   // a tall R wave: the baseline goes down
        {-10, 70, 29},   // a deep S wave: it goes up
        {-150, 10, 89},  // taller than the plot: from its lowest point up
        {-20, 300, 0},   // a huge S wave: the baseline stays in view
    };
    for (const auto& c : cases) {
        EXPECT_EQ(averageBaseline(plot, c.highest, c.lowest), c.baseline) << c.highest;
        const int top = c.baseline + c.highest, bottom = c.baseline + c.lowest;
        if (c.lowest - c.highest < plot.height()) {
            EXPECT_GE(top, plot.top()) << c.highest;
            EXPECT_LE(bottom, plot.bottom()) << c.highest;
        }
    }
}

TEST(AverageBeatCursorLabels, ALabelThatWouldOverlapGoesUpALine) {
    // Pi, P, Pf well apart; QRSi and R close; J right after QRSf.
    const std::vector<std::pair<int, int>> spans = {{10, 25},   {60, 70},   {100, 115}, {200, 230},
                                                    {210, 220}, {240, 270}, {245, 255}, {250, 330}};
    EXPECT_EQ(averageLabelLines(spans), (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 2}));
}

}  // namespace

#include "components/TrendRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <utility>
#include <vector>

namespace {

// The column runs of dark (label) pixels in the rectangle, split where more
// columns than a character's spacing stay clear: one run per label, as
// (first, last) columns.
std::vector<std::pair<int, int>> labelRuns(const QImage& image, const QRect& area) {
    std::vector<std::pair<int, int>> runs;
    int clear = 0;
    const int top = area.top(), bottom = area.bottom() + 1;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) ink = qGray(image.pixel(x, y)) < 100;
        if (!ink) {
            ++clear;
            continue;
        }
        if (runs.empty() || clear > 6)
            runs.emplace_back(x, x);
        else
            runs.back().second = x;
        clear = 0;
    }
    return runs;
}

}  // namespace

// One hour from 14:00:07 on 401 plot columns puts the tick of 15:00:00 on the
// picture's last column: its label is moved in whole (or left out where it
// would run into the one before), never cut by the edge.
TEST(TrendTimeLabels, TheLastLabelIsWhole) {
    const int width = 441, height = 150;
    TrendParams p;
    p.startTime = (14 * 3600 + 7) / 86400.0;
    p.endTime = p.startTime + 1 / 24.0;
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        TrendRenderer::draw(painter, image.rect(), p);
    }
    // The time scale right of the value scale, whose lowest label reaches into it.
    const auto runs = labelRuns(image, QRect(40, height - 30, width - 40, 30));
    ASSERT_GE(runs.size(), 2u);
    const int whole = runs.front().second - runs.front().first;
    for (const auto& [first, last] : runs) {
        EXPECT_NEAR(last - first, whole, 3) << first;  // every label as wide as the first
        EXPECT_LT(last, width - 2) << first;
    }
}

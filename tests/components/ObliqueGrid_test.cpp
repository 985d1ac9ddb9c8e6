#include "components/ObliqueGrid.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "components/GdiCanvas.h"
#include "components/support/ComponentFixtures.h"

namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF;

// A plot from (40, 10) to (140, 80) whose back lies 20 right and 10 up.
template <class Draw>
QImage drawn(Draw draw) {
    QImage image = whiteImage(160, 100);
    QPainter painter(&image);
    GdiCanvas canvas(painter);
    draw(ObliqueGrid{{40, 10, 140, 80}, 20, 10}, canvas);
    return image;
}

}  // namespace

TEST(ObliqueGridPaths, EachPathRunsThroughItsCornersLeavingOutItsEnd) {
    struct Probe {
        int x, y;
        unsigned rgb;
    };
    const struct {
        const char* path;
        QImage image;
        std::vector<Probe> probes;
    } cases[] = {
        {"height",
         drawn([](const ObliqueGrid& g, GdiCanvas& c) { g.heightLine(c, 50); }),
         {{30, 50, kBlack},
          {39, 50, kBlack},
          {29, 50, kWhite},  // the tick
          {50, 45, kBlack},  // the left wall
          {60, 40, kBlack},
          {139, 40, kBlack},
          {140, 40, kWhite}}},
        {"width",
         drawn([](const ObliqueGrid& g, GdiCanvas& c) { g.widthLine(c, 70); }),
         {{70, 90, kBlack},
          {70, 81, kBlack},
          {70, 91, kWhite},  // the tick, drawn up
          {80, 75, kBlack},  // the floor
          {90, 70, kBlack},
          {90, 11, kBlack},
          {90, 10, kWhite}}},
        {"depth",
         drawn([](const ObliqueGrid& g, GdiCanvas& c) { g.depthLine(c, 60, 5); }),
         {{140, 60, kBlack},
          {56, 60, kBlack},
          {54, 60, kWhite},  // across the floor
          {55, 60, kBlack},
          {55, 11, kBlack},
          {55, 10, kWhite}}},  // up the left wall
    };
    for (const auto& c : cases)
        for (const Probe& p : c.probes)
            EXPECT_EQ(rgbAt(c.image, p.x, p.y), p.rgb) << c.path << " " << p.x << "," << p.y;
}

/*
 * Draws single grid lines of an oblique plot into a small white image and probes chosen pixels
 * along each. One helper fixes the geometry and passes grid and canvas to a lambda, so the cases
 * differ just in the line they ask for. The images are rendered while the case table is built, and
 * the loop afterwards reads pixels.
 */
#include "components/ObliqueGrid.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "components/GdiCanvas.h"
#include "components/support/ComponentFixtures.h"

namespace {

constexpr unsigned kGridBlack = 0x000000, kGridWhite = 0xFFFFFF;

// A plot from (40, 10) to (140, 80) whose back lies 20 right and 10 up.
template <class Draw>
QImage gridDrawn(Draw draw) {
    QImage image = whiteImage(160, 100);
    QPainter painter(&image);
    GdiCanvas canvas(painter);
    draw(ObliqueGrid{{40, 10, 140, 80}, 20, 10}, canvas);
    return image;
}

}  // namespace

// The height line at 50 starts with its tick at x = 30, meets the front edge at x = 40, climbs the
// wall by 20 right and 10 up to (60, 40), then runs level towards x = 140, whose pixel stays
// white.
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
         gridDrawn([](const ObliqueGrid& g, GdiCanvas& c) { g.heightLine(c, 50); }),
         {{30, 50, kGridBlack},
          {39, 50, kGridBlack},
          {29, 50, kGridWhite},  // the tick
          {50, 45, kGridBlack},  // the left wall
          {60, 40, kGridBlack},
          {139, 40, kGridBlack},
          {140, 40, kGridWhite}}},
        {"width",
         gridDrawn([](const ObliqueGrid& g, GdiCanvas& c) { g.widthLine(c, 70); }),
         {{70, 90, kGridBlack},
          {70, 81, kGridBlack},
          {70, 91, kGridWhite},  // the tick, gridDrawn up
          {80, 75, kGridBlack},  // the floor
          {90, 70, kGridBlack},
          {90, 11, kGridBlack},
          {90, 10, kGridWhite}}},
        {"depth",
         gridDrawn([](const ObliqueGrid& g, GdiCanvas& c) { g.depthLine(c, 60, 5); }),
         {{140, 60, kGridBlack},
          {56, 60, kGridBlack},
          {54, 60, kGridWhite},  // across the floor
          {55, 60, kGridBlack},
          {55, 11, kGridBlack},
          {55, 10, kGridWhite}}},  // up the left wall
    };
    for (const auto& c : cases)
        for (const Probe& p : c.probes)
            EXPECT_EQ(rgbAt(c.image, p.x, p.y), p.rgb) << c.path << " " << p.x << "," << p.y;
}

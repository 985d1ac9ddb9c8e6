#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <string>

#include "components/GraphScales.h"

class GdiCanvas;
class IPlot3DValues;

enum class Plot3DStyle { gsLine = 0, gsBar = 1 };

// What the 3-D plot picture depends on.
struct Plot3DParams {
    IPlot3DValues* values = nullptr;  // not owned
    double xMin = -1.0, yMin = -1.0, xMax = 1.0, yMax = 1.0, zMin = -1.0, zMax = 1.0;
    double xTick = 1.0, yTick = 1.0, zTick = 1.0;
    std::string xFormat = "0.0", yFormat = "0.0", zFormat = "0.0";
    int color = 0;  // 0x00BBGGRR, the front row's colour
    Plot3DStyle style = Plot3DStyle::gsLine;
};

// Draws a grid z(i, j) as rows of curves (or bars) one behind the other in an
// oblique box 200 pixels deep: x across, rows into the depth (row 0 at the
// back, pale), z upward. Needs a plot area wider and taller than 200 pixels.
class Plot3DRenderer {
public:
    static constexpr int kDepth = 200;

    static void draw(QPainter& painter, QRect target, const Plot3DParams& params);
    // The colour (0x00BBGGRR) of row j of ny: from a pale start at the back
    // to the graph colour at the front.
    static int rowColor(int color, int row, int rows);

private:
    static void drawScales(GdiCanvas& canvas, const graph::Layout& layout,
                           const Plot3DParams& params);
    static void drawRows(GdiCanvas& canvas, const graph::Layout& layout,
                         const Plot3DParams& params);
};

#pragma once

#include <QPainter>
#include <QRect>
#include <string>

#include "components/GraphScales.h"

class GdiCanvas;
class IPlotValues;

enum class PlotStyle { gsPoint = 0, gsLine = 1, gsBar = 2 };

// What the 2-D plot picture depends on.
struct PlotParams {
    IPlotValues* values = nullptr;  // not owned
    double xMin = -1.0, yMin = -1.0, xMax = 1.0, yMax = 1.0;
    double xTick = 1.0, yTick = 1.0;
    std::string xFormat = "0.0", yFormat = "0.0";
    int color = 0;  // 0x00BBGGRR
    PlotStyle style = PlotStyle::gsPoint;
};

// Draws (x, y) points as single pixels, a thinned polyline or bars over
// numeric or clock scales whose steps are multiples of the owner's ticks.
// Without a source, or with an empty range, the picture is white.
class PlotRenderer {
public:
    static void draw(QPainter& painter, QRect target, const PlotParams& params);

    // The pixel offsets of a point inside a w x h plot area (column from the
    // left, row up from the bottom); false when it falls outside.
    static bool pointCell(const PlotParams& params, int w, int h, double x, double y, int& column,
                          int& row);

private:
    static void drawScales(GdiCanvas& canvas, const graph::Layout& layout,
                           const PlotParams& params);
    static void drawPoints(GdiCanvas& canvas, const graph::Layout& layout,
                           const PlotParams& params);
    static void drawSeries(GdiCanvas& canvas, const graph::Layout& layout,
                           const PlotParams& params);
};

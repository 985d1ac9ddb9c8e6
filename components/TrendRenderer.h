#pragma once

#include <QPainter>
#include <QRect>
#include <string>

#include "components/GraphScales.h"

class ITrendValues;
class GdiCanvas;

enum class TrendStyle { gsLine = 0, gsBar = 1 };

// What the trend picture depends on. Times are date-time values (days).
struct TrendParams {
    ITrendValues* values = nullptr;  // not owned
    double startTime = 0.0, endTime = 0.0;
    double minValue = -1.0, maxValue = 1.0;
    std::string numberFormat = "0.0";
    int color = 0;  // 0x00BBGGRR
    TrendStyle style = TrendStyle::gsLine;
    double selectedTime = 0.0;  // 0 = none
    double selectedValue = 0.0;
    bool band = false;
    int bandStart = 0, bandEnd = 0;
};

// The steps the latest drawing of the scales chose (days / value units);
// zero when no scale was drawn.
struct TrendTicks {
    double timeTick = 0.0;
    double valueTick = 0.0;
};

// Draws a trend (scales, line or bars thinned to one stroke per pixel column,
// selection cursor) on any painter into a target rectangle.
class TrendRenderer {
public:
    static TrendTicks draw(QPainter& painter, QRect target, const TrendParams& params);

    // The time-axis step in seconds for labels s seconds apart at least.
    static int timeStepSeconds(double s);
    // Pixel column of a time: plot left + rint((t - start) * kx + 0.5), a half
    // going to the even neighbour.
    static int timeToX(int plotLeft, double t, double start, double kx);

private:
    static TrendTicks drawScales(GdiCanvas& canvas, const graph::Layout& layout,
                                 const TrendParams& p);
    static void drawData(GdiCanvas& canvas, const graph::Layout& layout, const TrendParams& p);
    static void drawSelection(GdiCanvas& canvas, const graph::Layout& layout, const TrendParams& p);
};

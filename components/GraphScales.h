#pragma once

#include <QFont>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

class GdiCanvas;

// Scale arithmetic and drawing shared by the graph panels (trend, histogram,
// 2-D and 3-D plots). Rectangles are left, top, right (exclusive), bottom
// (exclusive) in picture pixels.
namespace graph {

struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return left >= right || top >= bottom; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The plot area and the two scale areas of a W x H picture.
struct Layout {
    Area plot, horizontalScale, verticalScale;
};
Layout layoutOf(int width, int height);

// The least drawn step: the tick or its smallest whole multiple whose spacing
// exceeds labelSize pixels: (floor(labelSize / (pixelsPerUnit * tick)) + 1) * tick.
double drawnStep(double labelSize, double pixelsPerUnit, double tick);
// The 1-2-5 step of a value scale: the least of 2, 5 and 10 times a power of
// ten that is not below `least` once that is split into mantissa and exponent.
double niceStep(double least);
// The first multiple of step not below minimum.
double firstTick(double minimum, double step);

// Where a scale label of `size` pixels starts when centred on `centre`, moved
// as little as keeps it whole within low .. high (a label at the first or last
// tick would otherwise be cut by the picture's edge).
int labelStart(int centre, int size, int low, int high);
// Whether a label from `start`, `size` pixels long, lies whole within
// low .. high (the report leaves out a label that the edge would cut).
bool labelFits(int start, int size, int low, int high);
// Ticks first, first + step, ... (each the previous plus step, not first +
// k x step: the ticks carry the rounding of the running sum) while
// keep(tick) holds, at most 10,000 of them, so a step too small to move a
// large value ends too; none unless first is finite and step finite and
// positive.
template <class Keep>
std::vector<double> ticks(double first, double step, Keep keep) {
    std::vector<double> out;
    if (!std::isfinite(first) || !std::isfinite(step) || !(step > 0.0)) return out;
    double t = first;
    for (int k = 0; k < 10000 && keep(t); ++k, t += step) out.push_back(t);
    return out;
}

// An axis format is a clock format when formatting the date-time 1.0 with it
// gives something else than the format itself ("hh:mm" yes, "0.00" no).
bool isClockFormat(std::string_view format);
// The label of a value by an axis format (clock or number).
std::string axisLabel(std::string_view format, double value);

// The font of all scale labels.
QFont labelFont();
// The top of a vertical scale's label centred on its tick at `y`, kept
// inside the scale: a tick near the top keeps its label whole.
int verticalLabelTop(const Area& scale, int y, int labelHeight);
// Shading of the scale areas: lines every 2 pixels darkening toward the plot.
void shadeVertical(GdiCanvas& canvas, const Area& area);
void shadeHorizontal(GdiCanvas& canvas, const Area& area, int lastY);

}  // namespace graph

// v = mantissa * 10^exponent with 1 <= |mantissa| < 10 (0 gives 0, 0). A value
// that is not finite comes back as its own mantissa with exponent 0.
void splitMantissaExponent(double value, double& mantissa, int& exponent);

/*
 * Works out where the plot, scales, ticks and labels of a graph go, and shades the scale areas.
 * layoutOf splits the picture, drawnStep or niceStep gives a tick spacing, firstTick its start,
 * and the label functions turn tick pixels into text positions. Nothing is kept between calls, but
 * the shading functions leave the canvas pen white.
 */
#include "components/GraphScales.h"

#include <algorithm>
#include <cmath>

#include "components/GdiCanvas.h"
#include "platform/numbers/Formatting.h"

namespace graph {

Layout layoutOf(int width, int height) {
    Layout layout;
    layout.plot = {40, 0, width, height - 30};
    layout.horizontalScale = {40, height - 30, width, height};
    layout.verticalScale = {0, 0, 40, height - 30};
    return layout;
}

double drawnStep(double labelSize, double pixelsPerUnit, double tick) {
    // For 40-pixel labels, 20 pixels per unit and tick 1 this gives floor(2) + 1 = 3, a spacing of
    // 60; two ticks would only equal the label size.
    return (std::floor(labelSize / (pixelsPerUnit * tick)) + 1) * tick;
}

double niceStep(double least) {
    double mantissa = 0;
    int exponent = 0;
    splitMantissaExponent(least, mantissa, exponent);
    // For 0.03 the mantissa 3 becomes 5 and the result is 0.05; a mantissa of exactly 1 becomes 2,
    // so 10 gives 20.
    const double nice = mantissa <= 2 ? 2 : mantissa <= 5 ? 5 : 10;
    return nice * std::pow(10.0, exponent);
}

double firstTick(double minimum, double step) {
    double first = std::floor(minimum / step) * step;
    // With minimum 7 and step 5 the floor gives 5, which lies below the minimum, so the first tick
    // is 10.
    if (first < minimum) first += step;
    return first;
}

int labelStart(int centre, int size, int low, int high) {
    // The lower bound is applied last, so a label longer than the range starts at low and runs
    // past high.
    return std::max(low, std::min(centre - size / 2, high - size));
}

bool labelFits(int start, int size, int low, int high) {
    return start >= low && start + size <= high;
}

bool isClockFormat(std::string_view format) {
    return !format.empty() && platform::formatDateTime(format, 1.0) != format;
}

std::string axisLabel(std::string_view format, double value) {
    return isClockFormat(format) ? platform::formatDateTime(format, value)
                                 : platform::formatFloat(format, value);
}

QFont labelFont() {
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    return font;
}

int verticalLabelTop(const Area& scale, int y, int labelHeight) {
    return std::max(scale.top, y - labelHeight / 2);
}

void shadeVertical(GdiCanvas& canvas, const Area& area) {
    int level = 255;
    for (int x = area.left; x < area.right; x += 2) {
        // Across a 40-pixel scale the 20 lines run from 253 down to 215; the clamp keeps longer
        // areas from going below black.
        level = std::max(level - 2, 0);
        canvas.setPen(QColor(level, level, level));
        canvas.line(x, area.top, x, area.bottom);
    }
    canvas.setPen(Qt::white);
}

void shadeHorizontal(GdiCanvas& canvas, const Area& area, int lastY) {
    int level = 255;
    for (int y = area.bottom; y >= lastY; y -= 2) {
        level = std::max(level - 2, 0);
        canvas.setPen(QColor(level, level, level));
        canvas.line(area.left, y, area.right, y);
    }
    canvas.setPen(Qt::white);
}

}  // namespace graph

void splitMantissaExponent(double value, double& mantissa, int& exponent) {
    exponent = 0;
    mantissa = std::abs(value);
    // Infinity would never drop below 10 in the loop that follows, so values that are not finite
    // leave here.
    if (!std::isfinite(value)) {
        mantissa = value;
        return;
    }
    if (mantissa >= 10) {
        while (mantissa >= 10) mantissa *= 0.1, ++exponent;
    } else if (mantissa > 0 && mantissa < 1) {
        while (mantissa < 1) mantissa *= 10, --exponent;
    }
    // The loops work on the absolute value, so the sign returns here: -250 gives -2.5 and exponent
    // 2.
    if (value < 0) mantissa = -mantissa;
}

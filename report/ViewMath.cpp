#include "report/ViewMath.h"

#include <algorithm>
#include <cmath>

#include "platform/Formatting.h"
#include "platform/NumberText.h"

namespace report {

int ViewMath::trunc(double value) {
    return std::clamp(platform::truncToInt(value), -kTruncLimit, kTruncLimit);
}

int ViewMath::shiftOf(int bits) { return bits < 0 ? 0 : bits > 31 ? 31 : bits; }

std::string ViewMath::clockText(long long seconds) {
    long long t = ((seconds % 86400) + 86400) % 86400;
    return platform::formatIntPadded(t / 3600, 2) + ":" +
           platform::formatIntPadded(t / 60 % 60, 2) + ":" + platform::formatIntPadded(t % 60, 2);
}

bool ViewMath::isDateTimePattern(std::string_view pattern) {
    return !pattern.empty() && platform::formatDateTime(pattern, 1.0) != pattern;
}

std::string ViewMath::axisLabel(std::string_view pattern, double value) {
    if (isDateTimePattern(pattern)) return platform::formatDateTime(pattern, value);
    return platform::formatFloat(pattern, value);
}

double ViewMath::labelStep(double space, double pixelsPerUnit, double interval) {
    return (std::trunc(space / (pixelsPerUnit * interval)) + 1) * interval;
}

double ViewMath::firstLabel(double minimum, double step) {
    double v = std::trunc(minimum / step) * step;
    return v < minimum ? v + step : v;
}

bool ViewMath::splitMantissaExponent(double value, double& mantissa, int& exponent) {
    if (!std::isfinite(value) || value <= 0) return false;
    exponent = static_cast<int>(std::floor(std::log10(value)));
    mantissa = value / std::pow(10.0, exponent);
    if (mantissa >= 10) mantissa /= 10, ++exponent;
    if (mantissa < 1) mantissa *= 10, --exponent;
    return true;
}

void ViewMath::forEachStep(double first, double step, const std::function<bool(double)>& draw) {
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(first)) return;
    double v = first;
    for (int n = 0; n < 10000 && draw(v); ++n) v += step;
}

}  // namespace report

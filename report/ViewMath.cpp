#include "report/ViewMath.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"

namespace report {

int ViewMath::trunc(double value) {
    return std::clamp(platform::truncToInt(value), -kTruncLimit, kTruncLimit);
}

int ViewMath::shiftOf(int bits) { return bits < 0 ? 0 : bits > 31 ? 31 : bits; }

int ViewMath::labelStart(int centre, int size, int first) {
    return std::max(first, centre - size / 2);
}

bool ViewMath::labelFits(int start, int size, int first, int last) {
    return start >= first && start + size <= last;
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

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace report {

// Small numeric rules shared by the report views.
class ViewMath {
public:
    // Truncation toward zero, saturated to +-kTruncLimit (NaN gives 0): far
    // beyond any pixel, gain or second a view works with, and small enough
    // that a few such values and a rectangle's corner add up in an int
    // whatever numbers a data text carried.
    static constexpr int kTruncLimit = 1 << 28;
    static int trunc(double value);
    // trunc(value + 0.5), the views' rounding of positions.
    static int round(double value) { return trunc(value + 0.5); }
    // 32-bit two's-complement result of a wider intermediate, as the views'
    // 32-bit sample arithmetic gives for every realistic range.
    static std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(value); }
    // A shift count kept to 0..31 (a data text may carry any resolution).
    static int shiftOf(int bits);

    // "hh:mm:ss" of a second of the day, the time reduced into one day first.
    static std::string clockText(long long seconds);
    // Not empty, and formatting the date-time 1.0 with it changes the text.
    static bool isDateTimePattern(std::string_view pattern);
    // A label of an axis value: date-time or number by the pattern.
    static std::string axisLabel(std::string_view pattern, double value);

    // The label step of an axis: the smallest multiple of interval whose
    // pixels exceed space, (trunc(space / (pixelsPerUnit * interval)) + 1) *
    // interval.
    static double labelStep(double space, double pixelsPerUnit, double interval);
    // The first multiple of step at or above minimum (from trunc(min / step)).
    static double firstLabel(double minimum, double step);
    // value = m * 10^e with 1 <= m < 10; false for values not finite and > 0.
    static bool splitMantissaExponent(double value, double& mantissa, int& exponent);

    // Calls draw(v) for v = first, first + step, ... while draw returns true;
    // nothing when the step is not finite and positive; at most 10000 labels
    // so a tiny step against a large value never hangs.
    static void forEachStep(double first, double step, const std::function<bool(double)>& draw);
};

}  // namespace report

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace report {

// Small numeric rules shared by the report views.
class ViewMath {
public:
    // Truncation toward zero, saturated to the int range (NaN gives 0).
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
    // Where a label of `size` pixels centred on its grid line at `centre`
    // starts, kept at or after `first` so that the label at the edge of the
    // view (the highest value, the leftmost bin) is not cut.
    static int labelStart(int centre, int size, int first);
    // Whether a label from `start`, `size` pixels long, lies within
    // [first, last]: a scale's label at the edge of the view that would be cut
    // is left out.
    static bool labelFits(int start, int size, int first, int last);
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

#pragma once

#include <cstdint>
#include <functional>

namespace report {

// Small numeric rules of the report views that the display controls do not
// share; clock texts, axis labels, label steps and first ticks are the
// controls' own (components/LabelText.h, components/GraphScales.h).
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

    // Where a label of `size` pixels centred on its grid line at `centre`
    // starts, kept at or after `first` so that the label at the edge of the
    // view (the highest value, the leftmost bin) is not cut.
    static int labelStart(int centre, int size, int first);
    // Whether a label from `start`, `size` pixels long, lies within
    // [first, last]: a scale's label at the edge of the view that would be cut
    // is left out.
    static bool labelFits(int start, int size, int first, int last);
    // value = m * 10^e with 1 <= m < 10; false for values not finite and > 0.
    static bool splitMantissaExponent(double value, double& mantissa, int& exponent);

    // Calls draw(v) for v = first, first + step, ... while draw returns true;
    // nothing when the step is not finite and positive; at most 10000 labels
    // so a tiny step against a large value never hangs.
    static void forEachStep(double first, double step, const std::function<bool(double)>& draw);
};

}  // namespace report

#pragma once

#include <cstdint>

namespace report {

// Small numeric rules of the report views that the display controls do not
// share; clock texts, axis labels, label steps, ticks and label places are the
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
};

}  // namespace report

/*
 * Brings numbers into ranges that int arithmetic and 32-bit shifts can take, by clamping rather
 * than failing.
 */
#include "report/ViewMath.h"

#include <algorithm>

#include "platform/numbers/NumberText.h"

namespace report {

int ViewMath::trunc(double value) {
    return std::clamp(platform::truncToInt(value), -kTruncLimit, kTruncLimit);
}

int ViewMath::shiftOf(int bits) { return bits < 0 ? 0 : bits > 31 ? 31 : bits; }

}  // namespace report

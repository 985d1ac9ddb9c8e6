/*
 * Turns HRV figures into display text and an SDNN into its risk band.
 */
#include "views/HRVText.h"

#include <algorithm>

#include "platform/numbers/Formatting.h"

std::string hrvSummaryText(std::optional<double> value, std::string_view pattern) {
    return value ? platform::formatFloat(pattern, *value) : "-";
}

std::string hrvCellText(std::optional<double> value, std::string_view pattern) {
    // The test is on the unrounded value, so 0.3 is formatted rather than dashed.
    return value && *value > 0 ? platform::formatFloat(pattern, *value) : "-";
}

HRVRisk hrvRisk(double sdnn) {
    const double clamped = std::min(sdnn, 150.0);  // NaN stays NaN
    if (clamped >= 100) return HRVRisk::low;
    if (clamped >= 50) return HRVRisk::medium;
    return HRVRisk::high;
}

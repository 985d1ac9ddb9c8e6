/*
 * Does plain arithmetic on hours and seconds and holds no state: the hour count suggests or
 * permits a mode, and the mode then decides which cuts apply to a range's end.
 */
#include "model/ProcessingRange.h"

#include <algorithm>

namespace processing {

RangeMode defaultRangeMode(int recordingHours) {
    return recordingHours <= 28 ? RangeMode::Hours24 : RangeMode::Hours48;
}

bool allows48Hours(int recordingHours) { return recordingHours >= 25; }

Range defaultSelection(double duration_s) { return {1.0, duration_s - 1.0}; }

double effectiveEnd(const Range& range, RangeMode mode, int recordingHours, double duration_s) {
    double end = range.end == 0.0 ? duration_s : range.end;
    // With 30 hours, start 3600 and end 0, the duration 108000 becomes the end and is cut to 3600
    // + 84960 = 88560.
    if (mode == RangeMode::Hours24 && recordingHours > 24 && end - range.start > kDayCut_s)
        end = range.start + kDayCut_s;
    if (end - range.start > kTwoDays_s) end = range.start + kTwoDays_s;
    return end;
}

int progressPercent(double time_s, const Range& range) {
    const double span = range.end - range.start;
    // Negated so that a NaN span also answers 100 and never reaches the division.
    if (!(span > 0.0)) return 100;
    const double percent = (time_s - range.start) * 100.0 / span;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace processing

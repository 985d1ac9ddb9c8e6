#pragma once

// The range rules of a processing run that do not depend on its dialog.
// Times are seconds from the start of the recording; a range end of 0 means
// "to the end of the recording".
namespace processing {

// How the part of the recording to process was chosen.
enum class RangeMode { Hours24, Hours48, Selection };

// Limits of one run, 23 h 36 min with "24 h." on a recording of more than
// 24 hours, and 48 h in every mode.
constexpr double kDayCut_s = 84960.0;
constexpr double kTwoDays_s = 172800.0;

struct Range {
    double start = 0.0;
    double end = 0.0;
};

// "24 h." up to 28 recording hours, "48 h." above.
RangeMode defaultRangeMode(int recordingHours);
// "48 h." can be chosen from 25 recording hours on.
bool allows48Hours(int recordingHours);
// The selection a new "Selección" starts with: 1 s to the duration less 1 s.
Range defaultSelection(double duration_s);
// The end a run detects up to: an end of 0 becomes the duration; then the
// 24-hour cut (only in Hours24 mode above 24 recording hours) and the
// 48-hour cut, both counted from the start.
double effectiveEnd(const Range& range, RangeMode mode, int recordingHours, double duration_s);
// The gauge: (time - start) x 100 / (end - start) truncated, within 0..100;
// 100 for an empty range.
int progressPercent(double time_s, const Range& range);

}  // namespace processing

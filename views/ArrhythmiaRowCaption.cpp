/*
 * Builds a list row's caption from the time of day and a detail chosen by the kind.
 * arrhythmiaRowCaption turns the event's start from seconds into days for the date formatter, and
 * detailText picks the field and the pattern; None adds nothing.
 */
#include "views/ArrhythmiaRowCaption.h"

#include "model/TEvento.h"
#include "platform/numbers/Formatting.h"
#include "views/TranslatedPattern.h"

namespace {

constexpr double secondsPerDay = 86400.0;

std::string number(const char* pattern, double value) {
    return platform::formatFloat(translatedPattern(pattern, PatternKind::FloatShape), value);
}

// Under a minute in tenths of seconds, else minutes and seconds within the
// hour (whole hours are not shown).
std::string duration(double seconds, const char* secondsPattern, const char* minutesPattern) {
    if (seconds < 60.0) return number(secondsPattern, seconds);
    // The formatter takes days: 90 s becomes 90 / 86400 and shows as 1:30.
    return platform::formatDateTime(translatedPattern(minutesPattern, PatternKind::DateShape),
                                    seconds / secondsPerDay);
}

std::string detailText(arrhythmia::RowDetail detail, const TEvento& event) {
    using enum arrhythmia::RowDetail;
    switch (detail) {
        case None:
            return {};
        case BeatCount:
            return number("  (0 latidos)", event.value);
        case Duration:
            return duration(event.duration, "  (0.0 'seg.')", "  (n:ss 'min.')");
        case PauseLength:
            return number("  (0.0 'seg.')", event.value);
        case RateAndDuration:
            // The rate opens the parenthesis and the duration closes it, so the patterns passed
            // here have no opening one of their own.
            return number("  (0 bpm / ", event.value) +
                   duration(event.duration, "0.0 'seg.')", "n:ss 'min.')");
    }
    return {};
}

}  // namespace

std::string arrhythmiaRowCaption(arrhythmia::RowDetail detail, const TEvento& event,
                                 double recordingStart) {
    return platform::formatDateTime("hh:nn:ss", recordingStart + event.start / secondsPerDay) +
           detailText(detail, event);
}

#pragma once

#include <optional>
#include <string_view>

// The jump to a time of day shared by the strip and the full-disclosure page.
// Without an edit since the last jump the view moves one day on while the
// recording lasts more than a day beyond the current start; otherwise the
// typed "hh:mm" is taken on the recording's first day, a day later when it is
// earlier than the recording start. Times are seconds from the recording
// start; recordingStart is a date-time value (days).
struct JumpRequest {
    std::string_view text;  // the edit box's text with its ':' separator
    bool modified = false;  // typed since the last successful jump
    double startTime = 0.0;
    double duration = 0.0;  // recording length, s
    double recordingStart = 0.0;
};

// The view's new start, or nullopt when the text is not a valid time of day.
std::optional<double> jumpStartTime(const JumpRequest& request);

// Seconds since midnight of an "hh:mm" text (blanks around the digits
// allowed, one or two digits each), or nullopt.
std::optional<int> parseTimeOfDay(std::string_view text);

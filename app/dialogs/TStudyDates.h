#pragma once

#include <optional>
#include <string>
#include <string_view>

// The 14-character start texts of study records ("yyyymmddhhnnss", read as
// "%4d%2d%2d%2d%2d%2d") as date-time values (platform/numbers/DateTime.h) and as the
// texts shown to users (the current format settings).
class TStudyDates {
public:
    // nullopt when the six fields do not read or make no valid date and time.
    static std::optional<double> dateTimeOf(std::string_view text);
    // The date part only; nullopt as above (time fields included).
    static std::optional<double> dateOf(std::string_view text);
    // Short date, a blank, short time; "" when the text is no valid date-time.
    static std::string dateTimeText(std::string_view text);
    // Short date; "" when the text is no valid date-time.
    static std::string dateText(std::string_view text);
};

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/numbers/Formatting.h"

// Reading of a date and time typed in the user's formats: the short date
// pattern, a blank and the long time pattern of the format settings
// ("dd/mm/yyyy hh:nn:ss"). The value is naive (no time zone, no daylight
// saving): days since 1899-12-30 as platform/DateTime.
namespace dateTimeText {

// The pattern the editor shows and reads: short date, blank, long time.
std::string dateTimePattern(const platform::FormatSettings& settings);

// The value of `text` read by `pattern` (platform::formatDateTime syntax:
// d, m, y, h, n, s runs; '/' and ':' are the settings' separators; blanks
// match any run of blanks). Fields take one digit up to their width (four
// for a year; a two-digit year is 2000-2099 below 50, else 1900s); "mmm" and
// "mmmm" take a short or long month name of the settings, "ddd" and "dddd"
// a day name (letter case ignored). nullopt for any text that does not fit
// or an impossible date or time.
std::optional<double> parseDateTime(std::string_view text, std::string_view pattern,
                                    const platform::FormatSettings& settings);

}  // namespace dateTimeText

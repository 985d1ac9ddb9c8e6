#pragma once

#include <optional>
#include <string_view>

// The date-time value (days since 1899-12-30) of a study's recording start
// text "yyyymmddhhnnss"; nullopt when the text is short or not a valid date
// and time, so that a page is never bound to a half-read start.
std::optional<double> parseRecordingStart(std::string_view text);

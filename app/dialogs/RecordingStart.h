#pragma once

#include <string_view>

// The date-time value (days since 1899-12-30) of a recording start text
// "yyyymmddhhnnss" as the strips label their time axis; 0.0 when the text
// does not give a valid date and time.
double recordingStartDateTime(std::string_view text);

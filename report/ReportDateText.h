#pragma once

#include <optional>
#include <string>
#include <string_view>

// The date texts "yyyymmddhhnnss" (year, month, day, hour, minute, second)
// of the study and of the options the program stores, as date-time values
// (days since 1899-12-30) and back. Only a text of exactly 14 ASCII digits is
// read; anything else gives nullopt, as does a field out of its range
// (proleptic Gregorian calendar, years 1-9999).
namespace reportDateText {

// Date and time; both must be valid.
std::optional<double> dateTime(std::string_view text);
// The date alone: the time digits are not checked (an hour of 25 is fine).
std::optional<double> date(std::string_view text);

// The 14 digits of a date-time value, to the second (milliseconds dropped):
// the form in which values the program stores for itself are written, so
// that they read the same under any regional settings.
std::string text(double value);

}  // namespace reportDateText

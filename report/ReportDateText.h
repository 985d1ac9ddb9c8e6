#pragma once

#include <optional>
#include <string_view>

// The study's date texts "yyyymmddhhnnss" (year, month, day, hour, minute,
// second) as date-time values (days since 1899-12-30). Only a text of exactly
// 14 ASCII digits is read; anything else gives nullopt, as does a field out of
// its range (proleptic Gregorian calendar, years 1-9999).
namespace reportDateText {

// Date and time; both must be valid.
std::optional<double> dateTime(std::string_view text);
// The date alone: the time digits are not checked (an hour of 25 is fine).
std::optional<double> date(std::string_view text);

}  // namespace reportDateText

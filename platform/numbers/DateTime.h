#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The date-time value used in study records and displays: days since
// 1899-12-30 00:00 as a double, the fraction being the time of day
// (1.0 = 1899-12-31 00:00, 0.25 = 06:00). Pure functions, thread-safe.
namespace platform {

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The value of a proleptic Gregorian date and time; nullopt when a part is out
// of range (month 1..12, day within the month, year 1..9999, hour 0..23,
// minute and second 0..59, millisecond 0..999).
std::optional<double> encodeDateTime(const DateTimeParts& parts);
std::optional<double> encodeDate(int year, int month, int day);
std::optional<double> encodeTime(int hour, int minute, int second, int millisecond = 0);

// The parts of a value, taken to the nearest millisecond. Before 1899-12-30
// the integer part counts the days back and the fraction is still the time of
// day (-1.25 is 1899-12-29 06:00). Values outside years 1..9999 or NaN give
// the parts of 0.0.
DateTimeParts decodeDateTime(double value);

// "yyyymmddhhnnss" of a value, to the second (milliseconds dropped): a stamp
// that reads the same under any regional settings.
std::string stampText(double value);
// The value of such a stamp; nullopt unless it is fourteen digits naming a
// valid date and time.
std::optional<double> stampValue(std::string_view text);

// The current local date and time.
double nowDateTime();
// The local date and time of a moment given in seconds since 1970-01-01 UTC
// (and the milliseconds past it).
double localDateTime(std::time_t seconds, int milliseconds = 0);

}  // namespace platform

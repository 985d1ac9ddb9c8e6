#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Numbers and dates shown to users, by the patterns the forms and reports use.
// Each function takes the settings explicitly or uses the process-wide current
// settings (set once at start-up from the user's locale; tests inject theirs).
// Everything is UTF-8; separators may be multi-byte.
namespace platform {

struct FormatSettings {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd, d mmmm yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    // Names in the interface language, January and Sunday first.
    std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> longMonthNames = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
    std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
};

// The current settings (defaults as above until set). Set before threads
// start using them.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// Number by pattern:
//   "0"  a digit always written;  "#" a digit written when significant;
//   "."  the first one marks the decimal point, written as the decimal
//        separator only when a digit follows it ("0 ms." writes no point);
//   ","  anywhere: thousands separators in the integer part;
//   'x' or "x" quoted text copied; any other character copied;
//   ";"  sections "positive;negative;zero" (the negative section gets the
//        absolute value and writes its own sign text).
// The value is rounded half away from zero at the last placeholder, after
// being taken to 18 significant digits. A rounded zero has no sign. An empty
// pattern gives floatToText. Infinity and NaN give "INF", "-INF", "NAN".
// Scientific patterns ("0.0E+00") are not supported: "E" is copied.
std::string formatFloat(std::string_view pattern, double value, const FormatSettings& settings);
std::string formatFloat(std::string_view pattern, double value);

// General form with up to 15 significant digits ("2.5", "0.0001", "1E-5",
// "1.5E20"); scientific when the magnitude is below 0.0001 or it has more than
// 15 integer digits.
std::string floatToText(double value, const FormatSettings& settings);
std::string floatToText(double value);

// Date-time value (DateTime.h) by pattern, case-insensitive specifiers:
//   d dd      day;            m mm   month, or minutes right after h/hh;
//   ddd dddd  short and long day name;   mmm mmmm  short and long month name;
//   yy yyyy   year;           h hh   hour 0-23;   n nn  minutes;
//   s ss      seconds;        z zzz  milliseconds;
//   ddddd     short date format;  dddddd  long date format;
//   t         short time format;  tt  long time format;
//   c         short date, and when the time is not 00:00:00 a blank and the
//             long time;
//   /  :      date and time separators;  'x' "x" quoted text; others copied
//             (am/pm is not supported: hours are of the 24-hour clock).
// The value is taken to the nearest millisecond.
std::string formatDateTime(std::string_view pattern, double value, const FormatSettings& settings);
std::string formatDateTime(std::string_view pattern, double value);

// Text to number with the settings' decimal separator: leading and trailing
// blanks, an optional sign, digits with at most one decimal separator, an
// optional exponent (E, e); nothing else. nullopt when it is no number.
std::optional<double> textToFloat(std::string_view text, const FormatSettings& settings);
std::optional<double> textToFloat(std::string_view text);

}  // namespace platform

/*
 * Converts between calendar dates with a time of day and a double that counts days from
 * 1899-12-30, its fraction being the time of day. Encoding checks the fields, turns the date into
 * a day number and joins the time to it; decoding rounds to whole milliseconds, then splits day
 * from time. Fourteen-digit stamps and local clock readings pass through these same conversions
 * and so share their limits, years 1 to 9999 and no second above 59.
 */
#include "platform/numbers/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/numbers/NumberText.h"

namespace platform {
namespace {

constexpr long long kMsPerDay = 86'400'000;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March here, so that a leap day falls at the very end: January and
    // February belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, DateTimeParts& parts) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this
    // gives 145999 / 365 = 399; without the last term it would be 400, a year too many.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    parts.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    parts.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    parts.year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (parts.month <= 2));
}

// This comes to -25569, so encodeDate gives 25569 for 1970-01-01 and 0 for 1899-12-30.
const long long kEpochDays = daysFromCivil(1899, 12, 30);

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool validDate(int year, int month, int day) {
    // The month must be checked before daysInMonth, which indexes its table with it.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool validTime(int hour, int minute, int second, int ms) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           ms >= 0 && ms < 1000;
}

// Before the epoch the value is "days back" plus a positive time of day, so
// the time is added away from zero.
double combine(double date, double time) { return date >= 0 ? date + time : date - time; }

}  // namespace

std::optional<double> encodeDate(int year, int month, int day) {
    if (!validDate(year, month, day)) return std::nullopt;
    return static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays);
}

std::optional<double> encodeTime(int hour, int minute, int second, int millisecond) {
    if (!validTime(hour, minute, second, millisecond)) return std::nullopt;
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

std::optional<double> encodeDateTime(const DateTimeParts& p) {
    const auto date = encodeDate(p.year, p.month, p.day);
    const auto time = encodeTime(p.hour, p.minute, p.second, p.millisecond);
    if (!date || !time) return std::nullopt;
    return combine(*date, *time);
}

DateTimeParts decodeDateTime(double value) {
    // Years 1..9999 span about -693593 .. 2958465 days.
    if (!(value > -700000.0 && value < 3000000.0)) return {};
    // Rounding before the split lets a time just short of midnight carry into the next day:
    // 0.9999999999 becomes 86400000 ms, day 1 at 00:00.
    const long long totalMs = std::llround(value * static_cast<double>(kMsPerDay));
    const long long days = totalMs / kMsPerDay;  // toward zero, as the value's integer part
    // Undoes combine, where the time runs forward even before the epoch: -1.25 gives day -1 and
    // 21600000 ms, 06:00 on 1899-12-29.
    const long long ms = std::llabs(totalMs) % kMsPerDay;
    DateTimeParts parts;
    civilFromDays(days + kEpochDays, parts);
    if (!validDate(parts.year, parts.month, parts.day)) return {};
    parts.hour = static_cast<int>(ms / 3'600'000);
    parts.minute = static_cast<int>(ms / 60'000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

std::string stampText(double value) {
    const DateTimeParts p = decodeDateTime(value);
    return formatIntPadded(p.year, 4) + formatIntPadded(p.month, 2) + formatIntPadded(p.day, 2) +
           formatIntPadded(p.hour, 2) + formatIntPadded(p.minute, 2) + formatIntPadded(p.second, 2);
}

std::optional<double> stampValue(std::string_view text) {
    // Signs and spaces are refused here; an impossible date made of digits, such as 30 February,
    // is left to encodeDateTime.
    if (text.size() != 14 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::vector<int> f = scanIntFields(text, {4, 2, 2, 2, 2, 2});
    return encodeDateTime({f[0], f[1], f[2], f[3], f[4], f[5], 0});
}

double nowDateTime() {
    const auto now = std::chrono::system_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return localDateTime(std::chrono::system_clock::to_time_t(now), static_cast<int>(ms));
}

double localDateTime(std::time_t seconds, int milliseconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // A leap second, told as 60, is held at 59: validTime would refuse it and the whole reading
    // would become 0.0.
    const DateTimeParts parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                              local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59),
                              milliseconds};
    return encodeDateTime(parts).value_or(0.0);
}

}  // namespace platform

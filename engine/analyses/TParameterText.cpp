/*
 * Reads numbers and times of day from parameter text and converts a clock time to seconds after a
 * recording's start. The helpers work on positions: the skip functions return the index after what
 * they matched, while readField and readSeparator advance the caller's index only on success.
 * leadingNumber tolerates trailing text and falls back to 0.0, whereas the time readers return an
 * empty optional when a field is malformed or out of range. Both give seconds since midnight, the
 * form secondsAfterStart takes.
 */
#include "engine/analyses/TParameterText.h"

#include <charconv>
#include <limits>

namespace {

// Compared directly, so neither the locale nor a negative char matters.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

// End of the "digits[.digits][e[sign]digits]" number starting at i, or i when
// there is no digit in the mantissa. An exponent without digits is not taken.
std::size_t numberEnd(std::string_view text, std::size_t i, bool& negativeExponent) {
    std::size_t end = skipDigits(text, i);
    bool hasDigits = end > i;
    if (end < text.size() && text[end] == '.') {
        std::size_t fractionEnd = skipDigits(text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    // A lone "." ends here, while "5." and ".5" both pass.
    if (!hasDigits) return i;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        bool minus = e < text.size() && text[e] == '-';
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        std::size_t exponentEnd = skipDigits(text, e);
        if (exponentEnd > e) {
            negativeExponent = minus;
            end = exponentEnd;
        }
    }
    return end;
}

// Reads a run of digits at i into value (saturated, so a long run cannot
// overflow); false when there is no digit.
bool readField(std::string_view text, std::size_t& i, int& value) {
    std::size_t end = skipDigits(text, i);
    if (end == i) return false;
    value = 0;
    // "12345" stops growing at 1234, which validTime then rejects; i still moves past the whole
    // run.
    for (; i < end; ++i) value = value < 1000 ? value * 10 + (text[i] - '0') : value;
    return true;
}

bool readSeparator(std::string_view text, std::size_t& i, char separator) {
    if (i >= text.size() || text[i] != separator) return false;
    ++i;
    return true;
}

int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

constexpr int secondsPerDay = 86400;

bool validTime(int hours, int minutes, int seconds) {
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && seconds >= 0 &&
           seconds <= 59;
}

}  // namespace

double TParameterText::leadingNumber(std::string_view text) {
    text = text.substr(0, maxLength);
    std::size_t i = skipBlanks(text, 0);
    bool negative = i < text.size() && text[i] == '-';
    // The sign is consumed by hand because from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool negativeExponent = false;
    std::size_t end = numberEnd(text, i, negativeExponent);
    if (end == i) return 0.0;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, value);
    (void)ptr;
    // from_chars leaves value unchanged in this case, so the exponent's sign decides: "1e-999"
    // gives 0.0, "1e999" the largest double.
    if (ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    return negative ? -value : value;
}

std::optional<int> TParameterText::timeOfDay(std::string_view text) {
    text = text.substr(0, maxLength);
    if (text.size() < 3) return std::nullopt;
    // The third character serves as separator, so "08:30" and "08.30" both work, as does " 8:30"
    // with a leading blank.
    const char separator = text[2];
    int hours = 0, minutes = 0, seconds = 0;
    std::size_t i = skipBlanks(text, 0);
    if (!readField(text, i, hours) || !readSeparator(text, i, separator) ||
        !readField(text, i, minutes))
        return std::nullopt;
    // Seconds are optional, but a separator after the minutes demands them: "08:30:" is refused.
    if (readSeparator(text, i, separator) && !readField(text, i, seconds)) return std::nullopt;
    if (skipBlanks(text, i) != text.size() || !validTime(hours, minutes, seconds))
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<int> TParameterText::startTimeOfDay(std::string_view text) {
    if (text.size() < 14) return std::nullopt;
    for (std::size_t i = 0; i < 14; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
    }
    // The eight digits before the hours are only checked to be digits; "073000" from index 8 on
    // gives 27000.
    int hours = twoDigits(text, 8), minutes = twoDigits(text, 10), seconds = twoDigits(text, 12);
    if (!validTime(hours, minutes, seconds)) return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

double TParameterText::secondsAfterStart(int timeSeconds, int startSeconds) {
    // A time not later than the start falls on the next day: 25200 with a start of 28800 gives
    // 82800, and equal times give 86400, not 0.
    int seconds = timeSeconds > startSeconds ? timeSeconds - startSeconds
                                             : timeSeconds + secondsPerDay - startSeconds;
    return static_cast<double>(seconds);
}

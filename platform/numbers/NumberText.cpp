/*
 * Converts between numbers and plain text with to_chars and from_chars, so the C locale's decimal
 * point has no effect. There are two families of readers: the parse functions demand that the
 * whole text be a number and return nullopt otherwise, while the leading functions take what they
 * can from the front and fall back to 0. Decimal text goes through decimalLength, which fixes the
 * accepted syntax, before convertDecimal computes the value.
 */
#include "platform/numbers/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// The cast is needed because isspace is undefined for negative char values, which bytes of UTF-8
// text can have.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

std::string_view trimBlanks(std::string_view text) {
    text = skipBlanks(text);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t countDigits(std::string_view text, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < text.size() && isDigit(text[pos + n])) ++n;
    return n;
}

// Length of the decimal number at the start of `text` (sign, digits, point,
// exponent), 0 when there is none. An exponent without digits is not part of it.
std::size_t decimalLength(std::string_view text) {
    std::size_t pos = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t whole = countDigits(text, pos);
    pos += whole;
    std::size_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        fraction = countDigits(text, pos + 1);
        // The point counts only with a digit on either side: "5." has length 2 and ".5" has length
        // 2, but "." has none.
        if (whole + fraction > 0) pos += 1 + fraction;
    }
    if (whole + fraction == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        const std::size_t digits = countDigits(text, exp);
        // `pos` moves only when exponent digits follow, so "1e+" has length 1 and the rest is left
        // to the caller.
        if (digits > 0) pos = exp + digits;
    }
    return pos;
}

// Rough decimal order of magnitude of an unsigned decimal number, enough to
// tell an overflow from an underflow.
long long decimalOrder(std::string_view number) {
    const auto e = number.find_first_of("eE");
    // leadingInt limits a huge exponent to the int range, so the sum below cannot overflow a long
    // long.
    const long long exponent = e == std::string_view::npos ? 0 : leadingInt(number.substr(e + 1));
    const std::string_view mantissa = number.substr(0, e);
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto firstSignificant = mantissa.find_first_not_of("0.");
    if (firstSignificant == std::string_view::npos) return LLONG_MIN / 2;
    const auto place = static_cast<long long>(point) - static_cast<long long>(firstSignificant);
    // Matches the exponent of the form 0.d1d2... x 10^n: "1e400" gives 400 + 1 = 401. In "0.001"
    // the point is at 1 and the first digit at 4, and adding 1 for the point itself gives -2.
    return exponent + (place > 0 ? place : place + 1);
}

// from_chars takes no "+" and reports range errors without a value; give the
// C library's results instead (+-HUGE_VAL on overflow, 0 on underflow).
double convertDecimal(std::string_view number) {
    // Needs a non-empty number that decimalLength has accepted; both callers check this first.
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = decimalOrder(number) > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

std::string toChars(double value, std::chars_format format, int precision) {
    // Sized for the longest fixed form: 309 whole digits, a sign, a point and the 100 decimals
    // that formatNumber allows. Raising that limit means enlarging this buffer.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string formatNumber(double value, int decimals) {
    return toChars(value, std::chars_format::fixed, std::clamp(decimals, 0, 100));
}

// Six significant digits with trailing zeros dropped, as printf's %g: 0.5 gives "0.5" and 1234567
// gives "1.23457e+06".
std::string formatG(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string formatInt(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatIntPadded(long long value, int width) {
    std::string digits = formatInt(value);
    const bool negative = value < 0;
    const auto wanted = static_cast<std::size_t>(std::max(width, 0));
    // The width includes the sign, and the zeros go after it: -5 at width 3 is "-05". A longer
    // number is not cut.
    if (digits.size() < wanted) digits.insert(negative ? 1 : 0, wanted - digits.size(), '0');
    return digits;
}

std::optional<int> parseInt(std::string_view text) {
    text = skipBlanks(text);
    // from_chars takes no '+', so it is removed here, but not before a '-', or "+-5" would be read
    // as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, so trailing blanks are refused, unlike in parseDouble. A number
    // outside the int range also gives nullopt.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty() || decimalLength(text) != text.size()) return std::nullopt;
    const double value = convertDecimal(text);
    // Overflow is refused, while a number too small for a double is accepted as 0.
    if (std::isinf(value)) return std::nullopt;
    return value;
}

int leadingInt(std::string_view text) {
    text = skipBlanks(text);
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    long long value = 0;
    for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i) {
        // The cap leaves room for the next multiplication by 10, so any number of digits is
        // handled without overflow. It lies far above INT_MAX, so the clamp below still yields the
        // int limit.
        value = std::min<long long>(value * 10 + (text[i] - '0'), LLONG_MAX / 16);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double leadingDouble(std::string_view text) {
    text = skipBlanks(text);
    const std::size_t length = decimalLength(text);
    // Overflow comes back as plus or minus HUGE_VAL here, where parseDouble gives nullopt.
    return length == 0 ? 0.0 : convertDecimal(text.substr(0, length));
}

int truncToInt(double value) {
    // Casting NaN or an out-of-range double to int is undefined, so these cases are settled before
    // the cast, which drops the fraction: -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// Reads fixed-width fields that may touch: "20240315" with widths 4, 2, 2 gives 2024, 3, 15.
// Blanks before a field do not count towards its width, but a sign does.
std::vector<int> scanIntFields(std::string_view text, std::initializer_list<int> widths) {
    std::vector<int> values;
    std::size_t pos = 0;
    for (int width : widths) {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        std::size_t end = pos;
        const std::size_t limit =
            std::min(text.size(), pos + static_cast<std::size_t>(std::max(width, 0)));
        if (end < limit && (text[end] == '+' || text[end] == '-')) ++end;
        const std::size_t signEnd = end;
        while (end < limit && isDigit(text[end])) ++end;
        // The first field without a digit ends the scan, so the result can be shorter than
        // `widths` and callers must check its size.
        if (end == signEnd) break;
        values.push_back(leadingInt(text.substr(pos, end - pos)));
        pos = end;
    }
    return values;
}

}  // namespace platform

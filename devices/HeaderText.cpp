/*
 * Cuts text fields out of raw header bytes and reads numbers from the start of a text. Both number
 * readers skip blanks, take off one sign themselves and leave the rest to from_chars, ignoring
 * whatever follows the number.
 */
#include "devices/HeaderText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace header_text {

namespace {

std::string_view skipBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// from_chars accepts '-' but not '+'; scanf accepts both.
std::string_view dropPlus(std::string_view text, bool& negative) {
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return text.substr(1);
    return text;
}

}  // namespace

std::string fieldText(std::span<const std::uint8_t> header, std::size_t offset, std::size_t width,
                      bool clearTopBit) {
    std::string text;
    // An offset beyond the header makes last smaller than i, so the result is empty.
    const std::size_t last = std::min(header.size(), offset + width);
    for (std::size_t i = offset; i < last; ++i) {
        std::uint8_t byte = header[i];
        if (byte == 0) break;
        if (clearTopBit) byte &= 0x7F;
        // A byte of 0x80 passes the first test and becomes zero only through the mask.
        if (byte == 0) break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

int leadingInt(std::string_view text) {
    bool negative = false;
    const std::string_view digits = dropPlus(skipBlanks(text), negative);
    // Also refuses a second sign: from_chars would read the "-5" left of "+-5".
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    // Reached only beyond the long long range; 3000000000 still fits there and is clamped below.
    if (error == std::errc::result_out_of_range) return negative ? INT_MIN : INT_MAX;
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double leadingDouble(std::string_view text) {
    bool negative = false;
    const std::string_view number = dropPlus(skipBlanks(text), negative);
    if (!number.empty() && number.front() == '-') return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // Out-of-range numbers give 0 here, unlike in leadingInt, which saturates.
    if (error != std::errc{}) return 0.0;
    return negative ? -value : value;
}

}  // namespace header_text

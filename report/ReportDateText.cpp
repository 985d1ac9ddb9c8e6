/*
 * Cuts a 14-digit text into six numbers and passes them to the platform's date encoder; dateTime()
 * uses all six, date() the first three. text() goes the other way.
 */
#include "report/ReportDateText.h"

#include <algorithm>
#include <array>

#include "platform/numbers/DateTime.h"

namespace reportDateText {
namespace {

constexpr std::size_t kLength = 14;
// The widths add up to kLength, which keeps the reads in fields() inside the text.
constexpr std::array<std::size_t, 6> kWidths = {4, 2, 2, 2, 2, 2};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The six fields; nullopt unless the text is 14 digits.
std::optional<std::array<int, 6>> fields(std::string_view text) {
    if (text.size() != kLength || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    std::array<int, 6> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        // "20240315081500" becomes 2024, 3, 15, 8, 15, 0; ranges are not checked here.
        for (std::size_t j = 0; j < kWidths[i]; ++j) out[i] = out[i] * 10 + (text[at + j] - '0');
        at += kWidths[i];
    }
    return out;
}

}  // namespace

std::optional<double> dateTime(std::string_view text) {
    const auto f = fields(text);
    if (!f) return std::nullopt;
    return platform::encodeDateTime({(*f)[0], (*f)[1], (*f)[2], (*f)[3], (*f)[4], (*f)[5], 0});
}

std::optional<double> date(std::string_view text) {
    const auto f = fields(text);
    // The time part must still be present as digits, because fields() rejects a shorter text.
    if (!f) return std::nullopt;
    return platform::encodeDate((*f)[0], (*f)[1], (*f)[2]);
}

std::string text(double value) { return platform::stampText(value); }

}  // namespace reportDateText

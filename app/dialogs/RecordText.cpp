/*
 * Compares, lower-cases and fills texts for the record dialogs without using the locale. Both case
 * rules go through lowerAscii, which leaves bytes outside A to Z alone, so UTF-8 sequences stay
 * intact.
 */
#include "app/dialogs/RecordText.h"

namespace recordText {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowerAscii(c);
    return lower;
}

int compareAsciiNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text comes first.
    return compareNumbers(static_cast<long long>(a.size()), static_cast<long long>(b.size()));
}

int compareNumbers(long long a, long long b) { return a < b ? -1 : (a > b ? 1 : 0); }

QString fill(const QString& text, const QStringList& values) {
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == QLatin1Char('%') && i + 1 < text.size() &&
            (text[i + 1] == QLatin1Char('s') || text[i + 1] == QLatin1Char('i'));
        // Once the values run out, further placeholders are copied as they stand.
        if (placeholder && next < values.size()) {
            result += values[next++];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace recordText

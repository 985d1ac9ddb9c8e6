/*
 * Reads a typed date and time by walking the pattern and the text side by side. parseDateTime
 * takes the pattern one run of equal letters at a time, and small readers consume the matching
 * text, moving the shared position `pos` or making the whole parse fail. The parts gathered on the
 * way are range-checked only at the end, by encodeDateTime.
 */
#include "platform/numbers/DateTimeText.h"

#include <array>
#include <cctype>

#include "platform/numbers/DateTime.h"
#include "platform/text/Text.h"

namespace dateTimeText {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one to `width` digits at `pos`; nullopt when none is there.
std::optional<int> readDigits(std::string_view text, std::size_t& pos, std::size_t width) {
    std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < width &&
           std::isdigit(static_cast<unsigned char>(text[pos])))
        value = value * 10 + (text[pos++] - '0');
    if (pos == start) return std::nullopt;
    return value;
}

// An empty literal matches without moving `pos`, so with an empty separator setting a '/' or ':'
// in the pattern takes nothing from the text.
bool matchLiteral(std::string_view text, std::size_t& pos, std::string_view literal) {
    if (text.substr(pos, literal.size()) != literal) return false;
    pos += literal.size();
    return true;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
}

// Only 'm' depends on context: minutes while `afterHour` is set, else the month. Null tells the
// caller that the letter is a blank, a separator or another literal.
int* fieldFor(char letter, bool afterHour, platform::DateTimeParts& parts) {
    switch (letter) {
        case 'd':
            return &parts.day;
        case 'm':
            return afterHour ? &parts.minute : &parts.month;
        case 'y':
            return &parts.year;
        case 'h':
            return &parts.hour;
        case 'n':
            return &parts.minute;
        case 's':
            return &parts.second;
        default:
            return nullptr;
    }
}

// The number (from 1) of the longest short or long name that `text` holds at
// `pos`, ASCII letter case ignored; `pos` moves past it.
template <std::size_t N>
std::optional<int> readName(std::string_view text, std::size_t& pos,
                            const std::array<std::string, N>& shortNames,
                            const std::array<std::string, N>& longNames) {
    // The longest match wins so that "June" is taken whole; stopping at "Jun" would leave an "e"
    // for the next run to trip over. Starting at 0 also keeps empty names from matching.
    std::size_t length = 0;
    int number = 0;
    for (std::size_t i = 0; i < N; ++i)
        for (const std::string* name : {&shortNames[i], &longNames[i]})
            if (name->size() > length &&
                platform::sameIgnoringCase(text.substr(pos, name->size()), *name))
                length = name->size(), number = static_cast<int>(i) + 1;
    if (length == 0) return std::nullopt;
    pos += length;
    return number;
}

// `digits` is the count typed, not the size of the number: "49" gives 2049 and "50" gives 1950,
// but "0050" stays year 50.
int fullYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

}  // namespace

std::string dateTimePattern(const platform::FormatSettings& settings) {
    return settings.shortDateFormat + " " + settings.longTimeFormat;
}

std::optional<double> parseDateTime(std::string_view text, std::string_view pattern,
                                    const platform::FormatSettings& settings) {
    platform::DateTimeParts parts;
    std::size_t pos = 0;
    // Separators and blanks leave this flag alone, so the "mm" of "hh:mm" is still read as
    // minutes; any field other than the hour, or a name, clears it.
    bool afterHour = false;
    skipBlanks(text, pos);
    for (std::size_t p = 0; p < pattern.size();) {
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[p])));
        std::size_t run = 1;
        while (p + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[p + run])) == letter)
            ++run;
        // Tested before fieldFor, which sees only the letter and would make "mmm" read digits.
        if (letter == 'm' && run >= 3) {
            const auto month =
                readName(text, pos, settings.shortMonthNames, settings.longMonthNames);
            if (!month) return std::nullopt;
            parts.month = *month;
            afterHour = false;
        } else if (letter == 'd' && run >= 3) {
            // The day of the week follows from the date: it only has to be there.
            if (!readName(text, pos, settings.shortDayNames, settings.longDayNames))
                return std::nullopt;
            afterHour = false;
        } else if (int* field = fieldFor(letter, afterHour, parts)) {
            std::size_t start = pos;
            // The run length plays no part here: "d" also reads "12" and "yy" also reads "2024".
            auto value = readDigits(text, pos, letter == 'y' ? 4 : 2);
            if (!value) return std::nullopt;
            *field = letter == 'y' ? fullYear(*value, pos - start) : *value;
            afterHour = letter == 'h';
        } else if (isBlank(letter)) {
            if (pos < text.size() && !isBlank(text[pos])) return std::nullopt;
            skipBlanks(text, pos);
        } else {
            std::string_view literal = letter == '/'   ? settings.dateSeparator
                                       : letter == ':' ? settings.timeSeparator
                                                       : pattern.substr(p, 1);
            for (std::size_t i = 0; i < run; ++i)
                if (!matchLiteral(text, pos, literal)) return std::nullopt;
        }
        p += run;
    }
    skipBlanks(text, pos);
    if (pos != text.size()) return std::nullopt;
    // Parts that the pattern does not name keep their defaults, so "06:00" read by "hh:nn" is
    // 1899-12-30 06:00, the value 0.25.
    return platform::encodeDateTime(parts);
}

}  // namespace dateTimeText

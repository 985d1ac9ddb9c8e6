/*
 * Turns numbers and date-time values into text by pattern, and typed numbers back into values. A
 * number first becomes a Decimal, a string of decimal digits with an exponent, so that rounding
 * and padding work on digits and not on binary fractions; the chosen pattern section is then
 * parsed into tokens and NumberWriter fills them in. Dates take a shorter path: DateTimeWriter
 * decodes the value once and writes the pattern run by run. The overloads without settings use one
 * process-wide object, which has no lock.
 */
#include "platform/numbers/Formatting.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/numbers/DateTime.h"
#include "platform/numbers/NumberText.h"

namespace platform {
namespace {

// The object is built with its defaults on the first call, so it is usable whatever the order in
// which other static objects are initialised.
FormatSettings& currentSettings() {
    static FormatSettings settings;
    return settings;
}

// A value as 0.d1d2d3... x 10^exponent; no digits for zero.
struct Decimal {
    // The first digit is not zero and trailing zeros are stripped: 123.45 is "12345" with exponent
    // 3, and 0.05 is "5" with exponent -1.
    std::string digits;
    int exponent = 0;
    bool negative = false;
    bool isZero() const { return digits.empty(); }
};

// The exponent counts from the front of the digits, so dropping zeros at the back leaves the value
// unchanged. When no digit is left it is reset, giving zero a single form.
void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// The value must be finite, as the parsing below relies on an 'e' in the text; callers handle NaN
// and infinity first. With 15 significant digits 123.45 is printed as "1.23450000000000e+02", and
// the exponent becomes 2 + 1 = 3 because the point moves in front of the first digit.
Decimal toDecimal(double value, int significant) {
    Decimal d;
    d.negative = std::signbit(value);
    // Zero would print as a row of zeros, so it returns early with no digits. The sign of -0.0 is
    // kept, and callers test isZero before they write it.
    if (value == 0) return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    d.exponent = leadingInt(text.substr(e + 1)) + 1;
    stripTrailingZeros(d);
    return d;
}

// Half away from zero at `decimals` places, on the decimal digits.
void roundTo(Decimal& d, int decimals) {
    // The number of leading digits that survive. For 2.345 at 2 places it is 1 + 2 = 3, so the
    // digit at index 3, a '5', decides and the result is 2.35.
    const int keep = d.exponent + decimals;
    if (d.isZero() || keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place lies before the first digit and so holds a 0: 0.004 at 1 place gives
    // keep = -1 and rounds to zero. With keep = 0 the first digit itself decides, so 0.06 at 1
    // place becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    int i = keep - 1;
    for (; up && i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
        d.digits[static_cast<std::size_t>(i)] = '0';
    if (up && i >= 0) ++d.digits[static_cast<std::size_t>(i)];
    // The carry ran past the front: 9.96 at 1 place turns "99" into "00", then "100" with exponent
    // 2, which is 10. This also covers keep = 0, where no digit was left to raise.
    if (up && i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
    stripTrailingZeros(d);
}

// Empty for values below 1, which lets the pattern decide whether a 0 is shown. Zeros stripped
// earlier are put back: "15" with exponent 4 gives "1500".
std::string integerDigits(const Decimal& d) {
    if (d.exponent <= 0) return {};
    std::string out = d.digits.substr(0, static_cast<std::size_t>(d.exponent));
    out.resize(static_cast<std::size_t>(d.exponent), '0');
    return out;
}

// Places outside the stored digits read as '0', on both sides: 0.05 has exponent -1, so its first
// place has index -1 and its second is the '5'.
std::string fractionDigits(const Decimal& d, int count) {
    std::string out;
    for (int j = 0; j < count; ++j) {
        const int index = d.exponent + j;
        out += index >= 0 && index < static_cast<int>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(index)]
                   : '0';
    }
    return out;
}

// ---- number patterns ----

struct Token {
    enum Kind { Literal, IntDigit, Point, FracDigit } kind;
    // Filled for Literal only; the other kinds get their text from the value being written.
    std::string text;
};

struct Section {
    std::vector<Token> tokens;
    // The minimums are the digits written even when they are zeros: whole digits count from the
    // first '0' to the point, fraction digits from the point to the last '0'. "#,##0.0#" has 4
    // whole placeholders with minimum 1, and 2 fraction placeholders with minimum 1.
    int intPlaceholders = 0, minInt = 0, fracPlaceholders = 0, minFrac = 0;
    bool thousands = false;
};

// Quoted text runs to the matching quote (or the end); returns the index after it.
std::size_t readQuoted(std::string_view pattern, std::size_t i, std::string& out) {
    const char quote = pattern[i];
    const auto close = pattern.find(quote, i + 1);
    const auto end = close == std::string_view::npos ? pattern.size() : close;
    out += pattern.substr(i + 1, end - i - 1);
    return close == std::string_view::npos ? end : end + 1;
}

void addLiteral(Section& section, std::string_view text) {
    if (section.tokens.empty() || section.tokens.back().kind != Token::Literal)
        section.tokens.push_back({Token::Literal, {}});
    section.tokens.back().text += text;
}

void addPlaceholder(Section& section, char c, bool afterPoint) {
    if (afterPoint) {
        ++section.fracPlaceholders;
        if (c == '0') section.minFrac = section.fracPlaceholders;
        section.tokens.push_back({Token::FracDigit, {}});
        return;
    }
    // Once a '0' has been seen, later '#' placeholders raise the minimum too, so "0##" writes 5 as
    // "005".
    ++section.intPlaceholders;
    if (c == '0' && section.minInt == 0)
        section.minInt = 1;
    else if (section.minInt > 0)
        ++section.minInt;
    section.tokens.push_back({Token::IntDigit, {}});
}

Section parseSection(std::string_view pattern) {
    Section section;
    bool afterPoint = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            std::string text;
            i = readQuoted(pattern, i, text);
            addLiteral(section, text);
            continue;
        }
        if (c == '0' || c == '#')
            addPlaceholder(section, c, afterPoint);
        else if (c == ',')
            section.thousands = true;
        else if (c == '.' && !afterPoint)
            afterPoint = true, section.tokens.push_back({Token::Point, {}});
        else if (c != '.')
            addLiteral(section, pattern.substr(i, 1));
        ++i;
    }
    return section;
}

// A ';' inside quotes does not split. The result has at least one element, even for an empty
// pattern, so callers may use sections[0] unchecked. The views point into `pattern`, which must
// outlive them.
std::vector<std::string_view> splitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (quote != 0) {
            if (pattern[i] == quote) quote = 0;
        } else if (pattern[i] == '\'' || pattern[i] == '"') {
            quote = pattern[i];
        } else if (pattern[i] == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// Writes one value through one parsed section. The digits are prepared in the constructor, and
// write() then walks the tokens, with the two indexes counting the placeholders passed. It appends
// to its own buffer, so one object serves one write. Section and settings are held by reference
// and must outlive it. 1234.5 by "#,##0.00" prepares "1234" and "50" and gives "1,234.50".
class NumberWriter {
public:
    NumberWriter(const Section& section, const Decimal& value, bool withSign,
                 const FormatSettings& settings)
        : section(section), settings(settings), pendingSign(withSign) {
        intDigits = integerDigits(value);
        if (static_cast<int>(intDigits.size()) < section.minInt)
            intDigits.insert(0, static_cast<std::size_t>(section.minInt) - intDigits.size(), '0');
        fracDigits = fractionDigits(value, section.fracPlaceholders);
        // Zeros go only from the places after the last '0' of the pattern: 2.5 by "0.0##" keeps
        // "5" and writes no padding.
        while (static_cast<int>(fracDigits.size()) > section.minFrac && fracDigits.back() == '0')
            fracDigits.pop_back();
    }

    std::string write() {
        for (const Token& token : section.tokens) {
            if (token.kind == Token::Literal)
                out += token.text;
            else if (token.kind == Token::IntDigit)
                writeIntPlaceholder();
            else if (token.kind == Token::Point)
                writePoint();
            else
                writeFracPlaceholder();
        }
        return out;
    }

private:
    void writeIntDigit(std::size_t k) {
        out += intDigits[k];
        // Counts the digits still to come on the right, so the separator falls after the '1' of
        // 1234, where place is 3, and not after the last digit.
        const std::size_t place = intDigits.size() - 1 - k;
        if (section.thousands && place > 0 && place % 3 == 0) out += settings.thousandSeparator;
    }

    // The first placeholder also takes the sign and every digit the pattern has no place for.
    void writeLeading(std::size_t placeholders) {
        if (pendingSign) out += '-';
        pendingSign = false;
        for (std::size_t k = 0; k + placeholders < intDigits.size(); ++k) writeIntDigit(k);
    }

    void writeIntPlaceholder() {
        const auto placeholders = static_cast<std::size_t>(section.intPlaceholders);
        // The sign goes in here even if this placeholder writes no digit, so it follows any
        // literal in front: -5 by "$##0" gives "$-5".
        if (intIndex == 0) writeLeading(placeholders);
        // Distance from the last whole-number placeholder. For 12345 by "00" writeLeading has
        // written 123, and the two placeholders then take the 4 and the 5; for 5 by "##0" the
        // first two places exceed the digits and stay blank.
        const std::size_t place = placeholders - 1 - intIndex++;
        if (place < intDigits.size()) writeIntDigit(intDigits.size() - 1 - place);
    }

    void writePoint() {
        // A pattern such as ".00" has no whole-number placeholder to write the sign and the whole
        // digits, so the point does it: 12.5 gives "12.50".
        if (section.intPlaceholders == 0) writeLeading(0);
        if (!fracDigits.empty()) out += settings.decimalSeparator;
    }

    void writeFracPlaceholder() {
        if (fracIndex < fracDigits.size()) out += fracDigits[fracIndex];
        ++fracIndex;
    }

    const Section& section;
    const FormatSettings& settings;
    bool pendingSign;
    std::string intDigits, fracDigits, out;
    std::size_t intIndex = 0, fracIndex = 0;
};

std::string formatSection(std::string_view pattern, Decimal value, bool withSign,
                          const FormatSettings& settings) {
    const Section section = parseSection(pattern);
    roundTo(value, section.fracPlaceholders);
    // Tested after rounding to this section's own places, so a small negative value that rounds
    // away is not written as "-0.00".
    return NumberWriter(section, value, withSign && !value.isZero(), settings).write();
}

// ---- date-time patterns ----

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    if (value >= 0 && value < 10) text.insert(text.begin(), '0');
    return text;
}

// 0 for Sunday; day 0, 1899-12-30, was a Saturday.
std::size_t weekday(const DateTimeParts& parts) {
    const double day = encodeDate(parts.year, parts.month, parts.day).value_or(0.0);
    // Adding 6 before the second % keeps the index in 0..6 for days before day 0 as well: day 0
    // gives 6, Saturday, and day -1 gives (-1 + 6) % 7 = 5, Friday.
    return static_cast<std::size_t>((static_cast<int>(day) % 7 + 6) % 7);
}

std::size_t runLength(std::string_view pattern, std::size_t i) {
    const int c = std::tolower(static_cast<unsigned char>(pattern[i]));
    std::size_t n = 1;
    while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == c)
        ++n;
    return n;
}

// Writes one date-time value through one pattern. Formats named by a specifier, such as the short
// date for "c", are written by a second writer one level deeper, so `afterHour` does not leak
// between the patterns. The settings are held by reference.
class DateTimeWriter {
public:
    DateTimeWriter(double value, const FormatSettings& settings, int depth)
        : dateValue(value), parts(decodeDateTime(value)), settings(settings), depth(depth) {}

    std::string write(std::string_view pattern) {
        for (std::size_t i = 0; i < pattern.size();) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
            if (c == '\'' || c == '"') {
                // Quoted text bypasses writeToken and so leaves `afterHour` set: in "hh'h'mm" the
                // "mm" is still minutes.
                i = readQuoted(pattern, i, out);
                continue;
            }
            const std::size_t n =
                std::isalpha(static_cast<unsigned char>(c)) ? runLength(pattern, i) : 1;
            writeToken(c, n, pattern.substr(i, n));
            i += n;
        }
        return out;
    }

private:
    void number(int value, bool padded) {
        out += padded ? twoDigits(value) : std::to_string(value);
    }

    void nested(std::string_view pattern) {
        // A settings format may itself contain "c", "t" or "ddddd" and name itself; without this
        // limit it would recurse without end. Levels 0 and 1 may open another, level 2 writes
        // nothing for such a specifier.
        if (depth < 2) out += DateTimeWriter(dateValue, settings, depth + 1).write(pattern);
    }

    void writeCombined() {
        nested(settings.shortDateFormat);
        // Milliseconds do not count here: half a second past midnight is written as the date
        // alone.
        if (parts.hour != 0 || parts.minute != 0 || parts.second != 0) {
            out += ' ';
            nested(settings.longTimeFormat);
        }
    }

    void writeDay(std::size_t n) {
        if (n <= 2)
            number(parts.day, n == 2);
        else if (n == 3)
            out += settings.shortDayNames[weekday(parts)];
        else if (n == 4)
            out += settings.longDayNames[weekday(parts)];
        else
            nested(n == 5 ? settings.shortDateFormat : settings.longDateFormat);
    }

    void writeMonth(std::size_t n) {
        const auto month = static_cast<std::size_t>(parts.month - 1);
        if (n <= 2)
            number(parts.month, n == 2);
        else
            out += n == 3 ? settings.shortMonthNames[month] : settings.longMonthNames[month];
    }

    void writeToken(char c, std::size_t n, std::string_view text) {
        // Read before the flag is updated: any letter ends the state, 'h' sets it again below, and
        // punctuation or blanks keep it, which makes "hh:mm" write minutes.
        const bool minuteByHour = afterHour;
        afterHour = afterHour && !std::isalpha(static_cast<unsigned char>(c));
        switch (c) {
            case 'd':
                writeDay(n);
                break;
            case 'm':
                if (minuteByHour && n <= 2)
                    number(parts.minute, n == 2);
                else
                    writeMonth(n);
                break;
            case 'y':
                out += n <= 2 ? twoDigits(parts.year % 100) : std::to_string(parts.year);
                break;
            case 'h':
                number(parts.hour, n >= 2), afterHour = true;
                break;
            case 'n':
                number(parts.minute, n >= 2);
                break;
            case 's':
                number(parts.second, n >= 2);
                break;
            case 'z':
                out += n >= 3 ? formatIntPadded(parts.millisecond, 3)
                              : std::to_string(parts.millisecond);
                break;
            case 't':
                nested(n == 1 ? settings.shortTimeFormat : settings.longTimeFormat);
                break;
            case 'c':
                writeCombined();
                break;
            case '/':
                out += settings.dateSeparator;
                break;
            case ':':
                out += settings.timeSeparator;
                break;
            default:
                // Copies the pattern's own characters, since `c` has been lowered and would lose
                // the letter case.
                out += text;
        }
    }

    double dateValue;
    DateTimeParts parts;
    const FormatSettings& settings;
    int depth;
    bool afterHour = false;
    std::string out;
};

}  // namespace

const FormatSettings& formatSettings() { return currentSettings(); }

// Assigns in place, so references obtained earlier from formatSettings see the new values.
void setFormatSettings(const FormatSettings& settings) { currentSettings() = settings; }

std::string formatFloat(std::string_view pattern, double value, const FormatSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (pattern.empty()) return floatToText(value, settings);
    const std::vector<std::string_view> sections = splitSections(pattern);
    Decimal decimal = toDecimal(value, 18);
    // Rounding by the first section decides which section applies. By "0.00;(0.00);none", -0.004
    // rounds to zero and gives "none", while -0.006 takes the second section.
    roundTo(decimal, parseSection(sections[0]).fracPlaceholders);
    const bool negative = decimal.negative && !decimal.isZero();
    decimal.negative = false;
    if (decimal.isZero() && sections.size() > 2 && !sections[2].empty())
        return formatSection(sections[2], decimal, false, settings);
    // Converts the value afresh, because this section may have more places than the first, and
    // digits already rounded would lose them or be rounded twice.
    if (negative && sections.size() > 1 && !sections[1].empty())
        return formatSection(sections[1], toDecimal(std::fabs(value), 18), false, settings);
    return formatSection(sections[0], toDecimal(std::fabs(value), 18), negative, settings);
}

std::string formatFloat(std::string_view pattern, double value) {
    return formatFloat(pattern, value, formatSettings());
}

std::string floatToText(double value, const FormatSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    const Decimal d = toDecimal(value, 15);
    if (d.isZero()) return "0";
    std::string out = d.negative ? "-" : "";
    // An exponent of -3 is 0.0001, the smallest magnitude written in plain form; 0.00001 has
    // exponent -4 and becomes "1E-5". The printed exponent is one lower because one digit stands
    // before the separator.
    if (d.exponent > 15 || d.exponent < -3) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += settings.decimalSeparator + d.digits.substr(1);
        return out + "E" + std::to_string(d.exponent - 1);
    }
    const std::string whole = integerDigits(d);
    out += whole.empty() ? "0" : whole;
    // Digits to the right of the point: 2.5 gives 2 - 1 = 1 and 0.05 gives 1 + 1 = 2, written
    // "05". For 1500 it is negative and no separator is written.
    const int fraction = static_cast<int>(d.digits.size()) - d.exponent;
    if (fraction > 0) out += settings.decimalSeparator + fractionDigits(d, fraction);
    return out;
}

std::string floatToText(double value) { return floatToText(value, formatSettings()); }

std::string formatDateTime(std::string_view pattern, double value, const FormatSettings& settings) {
    return DateTimeWriter(value, settings, 0).write(pattern);
}

std::string formatDateTime(std::string_view pattern, double value) {
    return formatDateTime(pattern, value, formatSettings());
}

std::optional<double> textToFloat(std::string_view text, const FormatSettings& settings) {
    const std::string_view separator = settings.decimalSeparator;
    std::string normalized;
    for (std::size_t i = 0; i < text.size();) {
        // The test for an empty separator matters: an empty one would match at each position
        // without advancing, and the loop would not end.
        if (!separator.empty() && text.substr(i, separator.size()) == separator) {
            normalized += '.';
            i += separator.size();
        } else if (text[i] == '.') {
            // With another separator set, a '.' makes the text invalid, so "1.5" under a comma
            // setting is refused and not read as 1.5. A repeated separator becomes two points,
            // which parseDouble refuses.
            return std::nullopt;
        } else {
            normalized += text[i++];
        }
    }
    return parseDouble(normalized);
}

std::optional<double> textToFloat(std::string_view text) {
    return textToFloat(text, formatSettings());
}

}  // namespace platform

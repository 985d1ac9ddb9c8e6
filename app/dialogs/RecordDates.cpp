/*
 * Converts study and patient dates between stored text, Qt dates and the platform's day numbers.
 * Formatting, parsing and the patterns shown to the user all take the short date pattern from
 * shortDatePattern, so a displayed date can be read back. Parsing first looks for three runs of
 * digits and leaves other texts to the platform's parser. The format settings are asked for on
 * each call and nothing is cached here, while two-digit years also depend on today's date.
 */
#include "app/dialogs/RecordDates.h"

#include <cstdio>
#include <vector>

#include "platform/numbers/DateTime.h"
#include "platform/numbers/DateTimeText.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/QtText.h"

namespace recordDates {
namespace {

// The pattern with "yy" widened to "yyyy" (a pattern that already has four
// stays as it is).
std::string withFourDigitYear(std::string pattern) {
    // A pattern with "yyyy" also contains "yy", so without the second search its year would grow
    // to six letters.
    const auto at = pattern.find("yy");
    if (at != std::string::npos && pattern.find("yyyy") == std::string::npos)
        pattern.replace(at, 2, "yyyy");
    return pattern;
}

std::string shortDatePattern() {
    return withFourDigitYear(platform::formatSettings().shortDateFormat);
}

// The order of day, month and year in the short date pattern ('d', 'm', 'y').
std::string fieldOrder() {
    // Keeps the first occurrence of each letter: "dd/mm/yyyy" gives "dmy" and "yyyy-mm-dd" gives
    // "ymd".
    std::string order;
    for (char c : shortDatePattern()) {
        // Setting bit 0x20 lower-cases an ASCII letter, so "MM" and "mm" count alike.
        const char lower = static_cast<char>(c | 0x20);
        if ((lower == 'd' || lower == 'm' || lower == 'y') &&
            order.find(lower) == std::string::npos)
            order += lower;
    }
    // parseShortDate indexes three letters, so a pattern lacking one of them falls back to day,
    // month, year.
    return order.size() == 3 ? order : "dmy";
}

// The runs of digits of a text, or nothing when it holds anything but digits,
// blanks and up to two separators between them.
std::vector<int> numbersOf(std::string_view text) {
    std::vector<int> numbers;
    std::string digits;
    // Ends the current run. Four digits at most go to stoi, so it cannot overflow; a longer run is
    // stored as -1 and still counts as one number.
    auto flush = [&] {
        if (!digits.empty() && digits.size() <= 4)
            numbers.push_back(std::stoi(digits));
        else if (!digits.empty())
            numbers.push_back(-1);
        digits.clear();
    };
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else
            flush();
    }
    // A run that reaches the end of the text has no following character to close it.
    flush();
    return numbers;
}

// Places a two-digit year in the current century unless that lies in the future: when the current
// year is 2025, 25 gives 2025 and 60 gives 1960, because 2060 is still to come.
int fullYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    const int now = QDate::currentDate().year();
    const int century = now - now % 100;
    return century + year > now ? century - 100 + year : century + year;
}

// A short date whose month is written as a name ("1 Dec 1960"), read by the
// short date pattern itself.
std::optional<QDate> parseNamedShortDate(std::string_view text) {
    const auto& settings = platform::formatSettings();
    const auto value = dateTimeText::parseDateTime(text, shortDatePattern(), settings);
    if (!value) return std::nullopt;
    const platform::DateTimeParts parts = platform::decodeDateTime(*value);
    return QDate(parts.year, parts.month, parts.day);
}

}  // namespace

std::optional<QDateTime> decodeStamp(std::string_view digits) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // sscanf needs a terminated string, which a string_view does not promise, hence the copy. The
    // field widths split "20240115083000" into 2024, 1, 15, 8, 30 and 0.
    const std::string text(digits);
    if (std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The scan accepts a month 13 or an hour 25; these checks turn them down.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

// Writes the form decodeStamp reads. Letter case matters to Qt here: MM is the month, mm the
// minutes.
std::string encodeStamp(const QDateTime& value) {
    return qtText::toStdString(value.toString(QStringLiteral("yyyyMMddHHmmss")));
}

double toDays(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    // Fractions of a second are dropped, and a value that cannot be encoded becomes 0.0.
    return platform::encodeDateTime({date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second(), 0})
        .value_or(0.0);
}

QString displayDateTime(const QDateTime& value) {
    const auto& settings = platform::formatSettings();
    const std::string pattern = shortDatePattern() + " " + settings.longTimeFormat;
    return qtText::toQString(platform::formatDateTime(pattern, toDays(value)));
}

std::string formatShortDate(const QDate& date) {
    return platform::formatDateTime(shortDatePattern(), toDays(QDateTime(date, QTime(0, 0))));
}

std::optional<QDate> parseShortDate(std::string_view text) {
    const std::vector<int> numbers = numbersOf(text);
    if (numbers.size() != 3) return parseNamedShortDate(text);
    // A dash alone does not prove ISO order, since "15-01-2024" may follow the user's pattern; a
    // first number above 31 can only be a year.
    const bool iso = text.find('-') != std::string_view::npos && numbers[0] > 31;
    const std::string order = iso ? "ymd" : fieldOrder();
    int day = 0, month = 0, year = 0;
    std::size_t yearDigits = 4;
    for (std::size_t i = 0; i < 3; ++i) {
        if (order[i] == 'd') day = numbers[i];
        if (order[i] == 'm') month = numbers[i];
        if (order[i] == 'y') year = numbers[i], yearDigits = numbers[i] < 100 ? 2 : 4;
    }
    const QDate date(fullYear(year, yearDigits), month, day);
    if (!date.isValid() || day < 1 || month < 1) return std::nullopt;
    return date;
}

QString qtShortDatePattern() {
    QString pattern;
    for (char c : shortDatePattern()) {
        const char lower = static_cast<char>(c | 0x20);
        // Qt reads a lower-case m as minutes, so the month letters must become capitals. A "/"
        // stands for the configured separator: with "-" set, "dd/mm/yyyy" becomes "dd-MM-yyyy".
        if (lower == 'm')
            pattern += QLatin1Char('M');
        else if (lower == 'd' || lower == 'y')
            pattern += QLatin1Char(lower);
        else if (c == '/')
            pattern += qtText::toQString(platform::formatSettings().dateSeparator);
        else
            pattern += QLatin1Char(c);
    }
    return pattern;
}

QString shortDatePatternText() { return qtText::toQString(shortDatePattern()); }

QString shortTimePatternText() {
    return qtText::toQString(platform::formatSettings().longTimeFormat);
}

int ageAt(const QDate& birth, const QDate& recording) {
    int age = recording.year() - birth.year();
    // Born 1 December 1960 and recorded 30 November 2024, the difference of 64 drops to 63; on the
    // birthday itself the year counts.
    const bool beforeBirthday =
        recording.month() < birth.month() ||
        (recording.month() == birth.month() && recording.day() < birth.day());
    return beforeBirthday ? age - 1 : age;
}

// 1 January is never later in the year than the recording, so ageAt returns the same age for this
// date.
QDate birthDateForAge(int age, const QDate& recording) {
    return QDate(recording.year() - age, 1, 1);
}

}  // namespace recordDates

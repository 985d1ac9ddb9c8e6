/*
 * Checks that parseDateTime undoes formatDateTime when both get the same pattern and settings, and
 * that it gives no value for unknown names or impossible dates. Expected values are day numbers
 * built by at(), compared exactly.
 */
#include "platform/numbers/DateTimeText.h"

#include <gtest/gtest.h>

#include "platform/numbers/DateTime.h"

namespace {

// The parts must form an existing date and time, because the optional is dereferenced unchecked.
double at(int y, int mo, int d, int h, int mi, int s) {
    return *platform::encodeDateTime({y, mo, d, h, mi, s, 0});
}

}  // namespace

TEST(DateTimeText, NamedDatesReadBackAsTheyAreWritten) {
    platform::FormatSettings german;
    // Month names count from January at 0 and day names from Sunday at 0, so index 2 is both March
    // and Tuesday, the weekday of 1 December 2026.
    german.dateSeparator = ".";
    german.shortMonthNames[2] = "März";
    german.longMonthNames[2] = "März";
    german.shortMonthNames[11] = "Dez.";
    german.longMonthNames[11] = "Dezember";
    german.shortDayNames[2] = "Di.";
    german.longDayNames[2] = "Dienstag";
    const double values[] = {at(2026, 12, 1, 6, 41, 5), at(2024, 3, 31, 23, 59, 58)};
    for (const char* pattern :
         {"d mmm yyyy hh:nn:ss", "dddd, d. mmmm yyyy hh:nn:ss", "ddd dd/mmm/yy h:nn:ss"}) {
        for (const double value : values) {
            const std::string text = platform::formatDateTime(pattern, value, german);
            EXPECT_EQ(dateTimeText::parseDateTime(text, pattern, german), value) << text;
        }
    }
}

TEST(DateTimeText, MonthAndDayNamesMustBeNamesOfTheSettings) {
    const platform::FormatSettings english;
    const double first = at(2026, 12, 1, 0, 0, 0);
    // 1 December 2026 is a Tuesday, yet the Monday row is readable: a day name must be known but
    // need not match the date.
    const struct {
        const char* text;
        const char* pattern;
        bool readable;
    } cases[] = {
        {"1 Dec 2026", "d mmm yyyy", true},          {"1 december 2026", "d mmm yyyy", true},
        {"1 DEC 2026", "d mmmm yyyy", true},         {"Monday 1 Dec 2026", "dddd d mmm yyyy", true},
        {"1 Dex 2026", "d mmm yyyy", false},         {"1 12 2026", "d mmm yyyy", false},
        {"Xyz 1 Dec 2026", "ddd d mmm yyyy", false}, {"31 Feb 2026", "d mmm yyyy", false},
    };
    for (const auto& c : cases) {
        const auto value = dateTimeText::parseDateTime(c.text, c.pattern, english);
        EXPECT_EQ(value.has_value(), c.readable) << c.text;
        if (value) {
            EXPECT_EQ(*value, first) << c.text;
        }
    }
}

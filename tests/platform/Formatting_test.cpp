/*
 * Checks turning numbers and moments into text by pattern, and text back into numbers, against
 * tables of expected strings. Many cases run twice, under point settings and comma settings, so a
 * separator hard-wired in the formatter shows up as a mismatch. Moments are doubles counting days,
 * with the time of day as the fraction. Settings are mostly passed in with the call; only the last
 * test goes through the shared current settings, which it must put back.
 */
#include "platform/numbers/Formatting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numbers/DateTime.h"

using namespace platform;

namespace {

FormatSettings pointSettings() { return FormatSettings{}; }

// Each separator differs from its default, and the thousand and time separators are both a point,
// so a mix-up between decimal, thousand, date or time separators changes the text.
FormatSettings commaSettings() {
    FormatSettings s;
    s.decimalSeparator = ",";
    s.thousandSeparator = ".";
    s.dateSeparator = "-";
    s.timeSeparator = ".";
    return s;
}

double moment(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    // The result is dereferenced unchecked, so the parts must form a date that encodeDateTime
    // accepts.
    return *encodeDateTime({y, mo, d, h, mi, s, ms});
}

struct FloatCase {
    const char* pattern;
    double value;
    const char* point;
    const char* comma;
};

}  // namespace

TEST(Formatting, FormatFloatByPattern) {
    // Semicolons split a pattern into positive, negative and zero sections. The section follows
    // the rounded value: 0.001 under 0.00 rounds to zero and takes the third, giving "-". An empty
    // negative section falls back to the first with a minus sign, so -2 gives "-2.00".
    const FloatCase cases[] = {
        {"0.00", 1.234, "1.23", "1,23"},
        {"0.00", 0.004, "0.00", "0,00"},
        {"0.00", 0.125, "0.13", "0,13"},  // exact tie: away from zero
        {"0.00", 2.675, "2.67", "2,67"},  // 2.67499999... stays below the tie
        {"0", 137.4, "137", "137"},
        {"0", 137.6, "138", "138"},
        {"0", 2.5, "3", "3"},
        {"0", -2.5, "-3", "-3"},
        {"0 ms.", 137.4, "137 ms", "137 ms"},  // a point without digits after it writes nothing
        {"  (0 latidos)", 12, "  (12 latidos)", "  (12 latidos)"},
        {"  (0.0 'seg.')", 25, "  (25.0 seg.)", "  (25,0 seg.)"},
        {"'RR=' 0.00 'seg.'", 0.8, "RR= 0.80 seg.", "RR= 0,80 seg."},
        {" RR 0.00 ", 0.756, " RR 0.76 ", " RR 0,76 "},
        {"0 'bpm'", 47.6, "48 bpm", "48 bpm"},
        {"#,##0.0", 1234567.89, "1,234,567.9", "1.234.567,9"},
        {"#,##0", 999, "999", "999"},
        {"#,##0", 1000, "1,000", "1.000"},
        {"0.0", -1.24, "-1.2", "-1,2"},
        {"0.0", -0.04, "0.0", "0,0"},  // a rounded zero has no sign
        {"0.0", 9.96, "10.0", "10,0"},
        {"###0", 5, "5", "5"},
        {"00", 5, "05", "05"},
        {"0", 12345, "12345", "12345"},  // digits beyond the placeholders
        {".00", 0.5, ".50", ",50"},
        {"0.0#", 1.5, "1.5", "1,5"},
        {"0.0#", 1.25, "1.25", "1,25"},
        {"#.##", 0, "", ""},
        {"0", 1e20, "100000000000000000000", "100000000000000000000"},
        {"0.00;(0.00)", -1.5, "(1.50)", "(1,50)"},
        {"0.00;(0.00);'-'", 0, "-", "-"},
        {"0.00;(0.00);'-'", 0.001, "-", "-"},
        {"0.00;;'-'", -2, "-2.00", "-2,00"},
        {"", 2.5, "2.5", "2,5"},
    };
    // The point and comma inside a pattern are placeholders, not literal text: "#,##0.0" gives
    // 1,234,567.9 or 1.234.567,9 depending on the settings.
    for (const FloatCase& c : cases) {
        EXPECT_EQ(formatFloat(c.pattern, c.value, pointSettings()), c.point)
            << c.pattern << " " << c.value;
        EXPECT_EQ(formatFloat(c.pattern, c.value, commaSettings()), c.comma)
            << c.pattern << " " << c.value;
    }
    // Infinities and NaN have no digits to place, so the pattern is passed over and fixed words
    // come back.
    EXPECT_EQ(formatFloat("0.0", HUGE_VAL, pointSettings()), "INF");
    EXPECT_EQ(formatFloat("0.0", -HUGE_VAL, pointSettings()), "-INF");
    EXPECT_EQ(formatFloat("0.0", std::nan(""), pointSettings()), "NAN");
}

TEST(Formatting, GeneralFloat) {
    struct Case {
        double value;
        const char* text;
    };
    // Fifteen significant digits are kept, which is why 0.1 + 0.2 reads 0.3 and the sixteen-digit
    // value is rounded and moves to an exponent. Small values switch to an exponent between 0.0001
    // and 0.00001.
    const Case cases[] = {
        {0, "0"},
        {100, "100"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e20, "1.5E20"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToText(c.value, pointSettings()), c.text) << c.value;
    EXPECT_EQ(floatToText(-2.5, commaSettings()), "-2,5");
    EXPECT_EQ(floatToText(1.5e-7, commaSettings()), "1,5E-7");
}

TEST(Formatting, FormatDateTimeByPattern) {
    // The 600 ms show that seconds are cut, not rounded: ss stays 58.
    const double v = moment(2024, 1, 31, 23, 59, 58, 600);
    struct Case {
        const char* pattern;
        const char* point;
        const char* comma;
    };
    // A single or double m means minutes right after an hour and the month elsewhere: "hh:mm"
    // gives 59, but in "h d m" the day comes between and m gives 1. Three or more are a month name
    // even after hh.
    const Case cases[] = {
        {"yyyymmddhhnnss", "20240131235958", "20240131235958"},
        {"dd/mm/yyyy hh:nn:ss", "31/01/2024 23:59:58", "31-01-2024 23.59.58"},
        {"hh:mm", "23:59", "23.59"},
        {"HH:NN:SS", "23:59:58", "23.59.58"},
        {"d/m/yy", "31/1/24", "31-1-24"},
        {"h d m", "23 31 1", "23 31 1"},
        {"zzz z", "600 600", "600 600"},
        {"'at' hh", "at 23", "at 23"},
        {"ddddd t", "31/01/2024 23:59", "31-01-2024 23.59"},
        {"tt", "23:59:58", "23.59.58"},
        {"c", "31/01/2024 23:59:58", "31-01-2024 23.59.58"},
        {"ddd d mmm yyyy", "Wed 31 Jan 2024", "Wed 31 Jan 2024"},
        {"dddd, d 'de' MMMM", "Wednesday, 31 de January", "Wednesday, 31 de January"},
        {"dddddd", "Wednesday, 31 January 2024", "Wednesday, 31 January 2024"},
        {"hh mmm", "23 Jan", "23 Jan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDateTime(c.pattern, v, pointSettings()), c.point) << c.pattern;
        EXPECT_EQ(formatDateTime(c.pattern, v, commaSettings()), c.comma) << c.pattern;
    }
    // At exactly midnight, "c" leaves the time out.
    EXPECT_EQ(formatDateTime("c", moment(2024, 1, 31, 0, 0, 0), pointSettings()), "31/01/2024");
}

TEST(Formatting, NamesOfDaysAndMonthsComeFromTheSettings) {
    FormatSettings spanish;
    // Month names count from 0, so 11 is December; day names start at Sunday, so 2 is Tuesday.
    spanish.shortMonthNames[11] = "dic";
    spanish.longMonthNames[11] = "diciembre";
    spanish.shortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    spanish.longDayNames[2] = "martes";
    spanish.longDateFormat = "dddd, d 'de' mmmm 'de' yyyy";
    const double tuesday = moment(2026, 12, 1, 6, 41, 5);
    EXPECT_EQ(formatDateTime("d mmm yyyy", tuesday, spanish), "1 dic 2026");
    EXPECT_EQ(formatDateTime("dddddd", tuesday, spanish), "martes, 1 de diciembre de 2026");
    // Every weekday, before and after day 0 (1899-12-30, a Saturday).
    const struct {
        double day;
        const char* name;
    } days[] = {
        {moment(1899, 12, 30, 0, 0, 0), "sáb"}, {moment(1899, 12, 29, 6, 0, 0), "vie"},
        {moment(1899, 12, 24, 0, 0, 0), "dom"}, {moment(1900, 1, 1, 0, 0, 0), "lun"},
        {moment(2000, 2, 29, 0, 0, 0), "mar"},  {moment(2026, 12, 2, 23, 0, 0), "mié"},
        {moment(2026, 12, 3, 0, 0, 0), "jue"},
    };
    // 29 December 1899 at 6:00 must still be a Friday: a time of day before day 0 may not push the
    // weekday to a neighbour.
    for (const auto& d : days) EXPECT_EQ(formatDateTime("ddd", d.day, spanish), d.name) << d.day;
}

TEST(Formatting, DurationsAndClockTimes) {
    const FormatSettings s = pointSettings();
    // 3725 s is 1 h 2 min 5 s; n shows the minutes within the hour, so the hour is dropped rather
    // than becoming 62 minutes.
    EXPECT_EQ(formatDateTime("  (n:ss 'min.')", 3725.0 / 86400, s), "  (2:05 min.)");
    const double start = moment(2024, 3, 1, 22, 30, 0);
    // 9000 s after 22:30 crosses midnight to 01:00. 1/86400 has no exact double, so a sum a hair
    // under the hour must not read 00:59:59.
    EXPECT_EQ(formatDateTime("hh:nn:ss", start + 9000 * (1.0 / 86400), s), "01:00:00");
    // A number pattern formats no date: the clock-format test of the plots.
    EXPECT_EQ(formatDateTime("0.00", 1.0, s), "0.00");
    EXPECT_EQ(formatDateTime("###0", 1.0, s), "###0");
    EXPECT_EQ(formatDateTime("hh:mm", 1.0, s), "00:00");
}

TEST(Formatting, TextToFloatUsesTheDecimalSeparator) {
    EXPECT_EQ(textToFloat("1,5", commaSettings()), 1.5);
    EXPECT_EQ(textToFloat(" -2,5e1 ", commaSettings()), -25.0);
    // The thousand separator is not skipped on reading; otherwise "1.5" would quietly become 15.
    EXPECT_FALSE(textToFloat("1.5", commaSettings()));
    EXPECT_EQ(textToFloat("1.5", pointSettings()), 1.5);
    for (const char* bad : {"", "1,5", "abc", "1.5.2", "1 5", "inf"})
        EXPECT_FALSE(textToFloat(bad, pointSettings())) << bad;
    FormatSettings wide;
    // This separator takes more than one byte in UTF-8, so it has to be matched as a string, not
    // as a single char.
    wide.decimalSeparator = "٫";
    EXPECT_EQ(textToFloat("3٫25", wide), 3.25);
}

TEST(Formatting, CurrentSettingsAreInjected) {
    // A copy, taken before the change, since the current settings outlive this test and later ones
    // would otherwise format with commas.
    const FormatSettings saved = formatSettings();
    setFormatSettings(commaSettings());
    EXPECT_EQ(formatFloat("0.00", 1.5), "1,50");
    EXPECT_EQ(floatToText(0.5), "0,5");
    EXPECT_EQ(textToFloat("0,5"), 0.5);
    EXPECT_EQ(formatDateTime("hh:nn", 0.5), "12.00");
    setFormatSettings(saved);
    EXPECT_EQ(formatFloat("0.00", 1.5), "1.50");
}

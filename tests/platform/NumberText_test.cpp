/*
 * Checks number formatting and parsing that must give the same results whatever the process
 * locale. Formatting is compared with snprintf, which itself follows the locale, so the locale
 * test has to restore what it changed. The strict parsers refuse text they cannot use whole, while
 * the lenient ones read the number a text begins with, give zero when there is none, and saturate
 * when it is too large.
 */
#include "platform/numbers/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace platform;

// 2.5, 0.125 and 0.375 are exact ties in binary and go to the even digit (2, 0.12, 0.38), while
// 2.675 is stored slightly low and gives 2.67. A negative value rounded to zero keeps its sign:
// -0.001 gives -0.00.
TEST(NumberText, FixedMatchesPrintfOfTheCLocale) {
    const double values[] = {0.0,    -0.0, 2.5,        0.125, 0.375,  2.675,
                             -0.001, 1e21, 123456.789, -7.0,  1.0 / 3};
    for (double v : values) {
        for (int decimals : {0, 1, 2, 3}) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            EXPECT_EQ(formatNumber(v, decimals), expected) << v << " " << decimals;
        }
        char expected[128];
        std::snprintf(expected, sizeof expected, "%g", v);
        EXPECT_EQ(formatG(v), expected) << v;
    }
    EXPECT_EQ(formatG(123.4567), "123.457");
    EXPECT_EQ(formatG(1.234e-05), "1.234e-05");
    EXPECT_EQ(formatG(1e20), "1e+20");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string the pointer leads
    // to.
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_NUMERIC, "es_ES.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma locale installed";
    EXPECT_EQ(formatNumber(2.5, 2), "2.50");
    EXPECT_EQ(formatG(2.5), "2.5");
    EXPECT_EQ(leadingDouble("2.5"), 2.5);
    EXPECT_EQ(parseDouble("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, Integers) {
    EXPECT_EQ(formatInt(-7), "-7");
    EXPECT_EQ(formatIntPadded(42, 8), "00000042");
    // The width counts the sign, so seven digits follow it; a number longer than the width is not
    // cut.
    EXPECT_EQ(formatIntPadded(-42, 8), "-0000042");
    EXPECT_EQ(formatIntPadded(123456789, 8), "123456789");
}

TEST(NumberText, WholeTextParsing) {
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt(" -7"), -7);
    EXPECT_EQ(parseInt("+7"), 7);
    // A blank is accepted before an integer but not after it, whereas parseDouble takes both.
    // 2147483648 is one more than the largest int.
    for (const char* bad : {"", " ", "1.5", "7 ", "7a", "a7", "2147483648", "--1", "+-1"})
        EXPECT_FALSE(parseInt(bad)) << bad;
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<int>::min());

    EXPECT_EQ(parseDouble(" 2.5 "), 2.5);
    EXPECT_EQ(parseDouble("-1e3"), -1000.0);
    EXPECT_EQ(parseDouble(".5"), 0.5);
    EXPECT_EQ(parseDouble("+5."), 5.0);
    for (const char* bad : {"", "1,5", "inf", "nan", "0x10", "1e", "1e999", "2.5 s", "."})
        EXPECT_FALSE(parseDouble(bad)) << bad;
}

TEST(NumberText, LenientPrefixParsing) {
    struct Case {
        const char* text;
        int i;
        double d;
    };
    // An exponent without digits is left out, so 1e+ reads as 1. The integer reader stops at the e
    // of 1e3 and gives 1 where the double reader gives 1000.
    const Case cases[] = {
        {"  42abc", 42, 42.0}, {"-3.75xyz", -3, -3.75}, {"+8", 8, 8.0},     {"2.5 s", 2, 2.5},
        {"1,5", 1, 1.0},       {"abc", 0, 0.0},         {"", 0, 0.0},       {"1e3", 1, 1000.0},
        {"1e", 1, 1.0},        {"1e+", 1, 1.0},         {".5", 0, 0.5},     {"-", 0, 0.0},
        {"inf", 0, 0.0},       {"0x1A", 0, 0.0},        {"\t\n 7", 7, 7.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingInt(c.text), c.i) << c.text;
        EXPECT_EQ(leadingDouble(c.text), c.d) << c.text;
    }
    EXPECT_EQ(leadingInt("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingInt("-99999999999999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ(leadingDouble("1e999"), HUGE_VAL);
    EXPECT_EQ(leadingDouble("-1e999"), -HUGE_VAL);
    EXPECT_EQ(leadingDouble("1e-999"), 0.0);
    // Zero digits stay zero however large the exponent, so this must not be taken for an overflow.
    EXPECT_EQ(leadingDouble("0.0000e999"), 0.0);
}

// A plain cast of a value outside the range of int is undefined behaviour, so the limits are given
// instead, and 0 for NaN, which has no nearer limit.
TEST(NumberText, TruncationSaturates) {
    EXPECT_EQ(truncToInt(2.9), 2);
    EXPECT_EQ(truncToInt(-2.9), -2);
    EXPECT_EQ(truncToInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(truncToInt(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(truncToInt(std::nan("")), 0);
    EXPECT_EQ(truncToInt(HUGE_VAL), std::numeric_limits<int>::max());
}

TEST(NumberText, ScansFixedWidthFieldsLikeSscanf) {
    EXPECT_EQ(scanIntFields("20240131235959", {4, 2, 2, 2, 2, 2}),
              (std::vector<int>{2024, 1, 31, 23, 59, 59}));
    EXPECT_EQ(scanIntFields("2024013", {4, 2, 2, 2, 2, 2}), (std::vector<int>{2024, 1, 3}));
    EXPECT_EQ(scanIntFields("2024x1", {4, 2, 2}), (std::vector<int>{2024}));
    // A leading blank does not use up the width: counted, the first field would end at -1 instead
    // of -12.
    EXPECT_EQ(scanIntFields(" -12 3", {3, 2}), (std::vector<int>{-12, 3}));
    EXPECT_EQ(scanIntFields("", {4}), (std::vector<int>{}));
    // A sign without digits yields no field, and the scan ends with what it has so far.
    EXPECT_EQ(scanIntFields("-", {4}), (std::vector<int>{}));
}

/*
 * Checks the text form of report data: DataTextWriter writes fields one after another and
 * DataTextReader takes them back in the same order. The fields carry no names or types, so a
 * reader has to ask for the same kinds, with the same text lengths, as were written.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {
namespace {

// Twenty digits show the double really stored, so 0.1 ends in 555. Trailing zeros are dropped,
// very small values take an exponent, and a blank ends every field.
TEST(DataTextWriter, DoublesAsTwentySignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{10, "10 "},
                          {0.5, "0.5 "},
                          {0.1, "0.10000000000000000555 "},
                          {10.0 / 86400, "0.00011574074074074074516 "},
                          {-1, "-1 "},
                          {1e-30, "1.0000000000000000833e-30 "},
                          {std::numeric_limits<double>::infinity(), "inf "},
                          {std::nan(""), "nan "}};
    for (const Case& c : cases) {
        DataTextWriter writer;
        writer.writeDouble(c.value);
        EXPECT_EQ(writer.text(), c.text);
    }
}

TEST(DataTextWriter, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "es_ES.UTF-8")) GTEST_SKIP() << "no Spanish locale";
    DataTextWriter writer;
    writer.writeDouble(2.5);
    double back = 0;
    DataTextReader reader(writer.text());
    EXPECT_TRUE(reader.readDouble(back));
    // Restored before the comparisons, so that a failing one leaves no Spanish locale behind.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(writer.text(), "2.5 ");
    EXPECT_EQ(back, 2.5);
}

// The 14 characters are cut to 9, "0.0000000". \xA8 ends a text, so one inside it is written as
// "?", or the reader would stop there.
TEST(DataTextWriter, TextsAreCutAndTerminatorReplaced) {
    DataTextWriter writer;
    writer.writeText("0.000000000000", 9);
    writer.writeText("a\xA8z", 39);
    EXPECT_EQ(writer.text(), "0.0000000\xA8 a?z\xA8 ");
    DataTextReader reader(writer.text());
    std::string first, second;
    // The reader skips the one character before each text (here the start).
    EXPECT_TRUE(reader.readText(first, 9));
    EXPECT_EQ(first, ".0000000");
}

TEST(DataTextReader, RoundTripOfEveryKind) {
    DataTextWriter writer;
    writer.writeInt(-32768);
    writer.writeBool(true);
    writer.writeDouble(std::numeric_limits<double>::infinity());
    writer.writeDouble(std::nan(""));
    writer.writeText("V1 name", 31);
    writer.writeInt(7);
    const std::string text = " " + writer.text();
    DataTextReader reader(text);
    std::int16_t s = 0;
    bool b = false;
    double inf = 0, nan = 0;
    std::string name;
    int seven = 0;
    EXPECT_TRUE(reader.readInt16(s) && reader.readBool(b) && reader.readDouble(inf) &&
                reader.readDouble(nan));
    // The one character skipped before a text is here the blank after "nan", so the name comes
    // back whole.
    EXPECT_TRUE(reader.readText(name, 31));
    EXPECT_TRUE(reader.readInt(seven));
    EXPECT_EQ(s, -32768);
    EXPECT_TRUE(b);
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(name, "V1 name");
    EXPECT_EQ(seven, 7);
}

// The 3 could be read, but after the "x" every read fails. Failed numbers leave their variable as
// it was, while a failed text is emptied.
TEST(DataTextReader, StopsForGoodAtTheFirstUnreadableField) {
    DataTextReader reader("1 x 3 ");
    int a = 0, b = 42, c = 42;
    EXPECT_TRUE(reader.readInt(a));
    EXPECT_FALSE(reader.readInt(b));
    EXPECT_FALSE(reader.readInt(c));
    EXPECT_EQ(b, 42);
    EXPECT_EQ(c, 42);
    std::string text = "kept?";
    EXPECT_FALSE(reader.readText(text, 9));
    EXPECT_EQ(text, "");
}

// A count is refused when it is negative, too big for an int, or more than the text left can hold,
// as 3 with two numbers after it. Zero needs nothing after it.
TEST(DataTextReader, CountsAreCheckedAgainstTheTextLeft) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {{"2 1 2 ", true},        {"3 1 2 ", false}, {"-1 ", false},
                          {"99999999999 ", false}, {"0 ", true},      {"", false}};
    for (const Case& c : cases) {
        DataTextReader reader(c.text);
        int count = -5;
        EXPECT_EQ(reader.readCount(count), c.ok) << c.text;
    }
}

// 40000 is above 32767, the highest 16-bit value; it is refused and not wrapped to -25536.
TEST(DataTextReader, SixteenBitSamplesOutOfRangeStop) {
    DataTextReader reader("40000 ");
    std::int16_t v = 5;
    EXPECT_FALSE(reader.readInt16(v));
    EXPECT_EQ(v, 5);
}

}  // namespace
}  // namespace report

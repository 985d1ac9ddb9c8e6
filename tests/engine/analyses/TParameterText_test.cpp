#include "engine/analyses/TParameterText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace {

struct TextCase {
    const char* text;
    double expected;
};

class LeadingNumber : public ::testing::TestWithParam<TextCase> {};

TEST_P(LeadingNumber, ReadsTheLeadingDecimalNumber) {
    EXPECT_DOUBLE_EQ(TParameterText::leadingNumber(GetParam().text), GetParam().expected)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumber,
    ::testing::Values(TextCase{"2.0", 2.0}, TextCase{"120", 120.0}, TextCase{"  59.99", 59.99},
                      TextCase{"2.5 s", 2.5}, TextCase{"1,5", 1.0}, TextCase{"abc", 0.0},
                      TextCase{"", 0.0}, TextCase{"-5", -5.0}, TextCase{"+3", 3.0},
                      TextCase{".5", 0.5}, TextCase{"5.", 5.0}, TextCase{"1e2", 100.0},
                      TextCase{"1e", 1.0}, TextCase{"1e+", 1.0}, TextCase{"2E-1x", 0.2},
                      TextCase{"inf", 0.0}, TextCase{"nan", 0.0}, TextCase{"0x1p3", 0.0},
                      TextCase{".", 0.0}, TextCase{"-", 0.0}, TextCase{"1e-999", 0.0}));

TEST(LeadingNumberLimits, OverflowSaturatesInsteadOfFailing) {
    EXPECT_EQ(TParameterText::leadingNumber("1e999"), std::numeric_limits<double>::max());
}

TEST(LeadingNumberLimits, TextBeyond127CharactersIsCut) {
    std::string padded(126, ' ');
    EXPECT_DOUBLE_EQ(TParameterText::leadingNumber(padded + "7"), 7.0);
    EXPECT_DOUBLE_EQ(TParameterText::leadingNumber(padded + " 7"), 0.0);
}

TEST(LeadingNumberLimits, IgnoresTheProcessLocale) {
    // A comma-decimal locale must not turn "1,5" into 1.5.
    if (std::setlocale(LC_NUMERIC, "es_ES.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    double value = TParameterText::leadingNumber("1,5");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(value, 1.0);
}

struct TimeTextCase {
    const char* text;
    int expected;  // -1: not a time
};

class TimeOfDay : public ::testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeOfDay, UsesTheThirdCharacterAsSeparator) {
    auto t = TParameterText::timeOfDay(GetParam().text);
    EXPECT_EQ(t.value_or(-1), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, TimeOfDay,
                         ::testing::Values(TimeTextCase{"12:00", 43200}, TimeTextCase{"00:00", 0},
                                           TimeTextCase{"09:30", 34200},
                                           TimeTextCase{" 9:30", 34200}, TimeTextCase{"9:30", -1},
                                           TimeTextCase{"ab:cd", -1}, TimeTextCase{"12.15", 44100},
                                           TimeTextCase{"10:30:15", 37815},
                                           TimeTextCase{"23:59", 86340}, TimeTextCase{"24:00", -1},
                                           TimeTextCase{"12:60", -1}, TimeTextCase{"12:00:60", -1},
                                           TimeTextCase{"12:00:", -1}, TimeTextCase{"12:00x", -1},
                                           TimeTextCase{"12:00 ", 43200}, TimeTextCase{"12", -1},
                                           TimeTextCase{"", -1}, TimeTextCase{"12:", -1}));

TEST(StartTimeOfDay, ReadsHoursMinutesSecondsOfTheDateTimeText) {
    EXPECT_EQ(TParameterText::startTimeOfDay("20240131103015").value_or(-1), 37815);
    EXPECT_EQ(TParameterText::startTimeOfDay("00000000000000").value_or(-1), 0);
}

TEST(StartTimeOfDay, MalformedOrOutOfRangeTextIsNotATime) {
    for (const char* text : {"", "2024013110301", "2024013110x015", "20240131243000",
                             "20240131106000", "20240131100060"})
        EXPECT_FALSE(TParameterText::startTimeOfDay(text).has_value()) << text;
}

struct AfterStartCase {
    int time;
    int start;
    double expected;
};

class SecondsAfterStart : public ::testing::TestWithParam<AfterStartCase> {};

TEST_P(SecondsAfterStart, LiesInOneDayAfterTheStart) {
    EXPECT_EQ(TParameterText::secondsAfterStart(GetParam().time, GetParam().start),
              GetParam().expected);
}

constexpr int h1030 = 10 * 3600 + 30 * 60;
INSTANTIATE_TEST_SUITE_P(
    Times, SecondsAfterStart,
    ::testing::Values(AfterStartCase{12 * 3600, h1030, 5400.0},
                      AfterStartCase{18 * 3600, h1030, 27000.0}, AfterStartCase{0, h1030, 48600.0},
                      AfterStartCase{6 * 3600, h1030, 70200.0},
                      AfterStartCase{h1030, h1030, 86400.0}, AfterStartCase{0, 0, 86400.0},
                      AfterStartCase{6 * 3600, 0, 21600.0}, AfterStartCase{0, 23 * 3600, 3600.0}));

}  // namespace

/*
 * Pins down dates kept as a double: whole days from 30 December 1899, with the time of day as the
 * fraction. Parts that do not exist encode to an empty optional, decoding rounds to the
 * millisecond, and stamps carry the same value as fourteen digits.
 */
#include "platform/numbers/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(DateTime, EncodesDaysSince18991230) {
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(1899, 12, 31), 1.0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(encodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(encodeDate(1899, 12, 29), -1.0);
    // Six of 24 hours make 6 / 24 = 0.25, which a double holds exactly.
    EXPECT_EQ(encodeTime(6, 0, 0), 0.25);
    EXPECT_EQ(encodeDateTime({2000, 1, 1, 12, 0, 0, 0}), 36526.5);
}

TEST(DateTime, RejectsInvalidParts) {
    EXPECT_FALSE(encodeDate(2023, 2, 29));
    EXPECT_TRUE(encodeDate(2024, 2, 29));
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
    EXPECT_FALSE(encodeDate(1900, 2, 29));
    EXPECT_TRUE(encodeDate(2000, 2, 29));
    EXPECT_FALSE(encodeDate(2024, 13, 1));
    EXPECT_FALSE(encodeDate(2024, 0, 1));
    EXPECT_FALSE(encodeDate(0, 1, 1));
    EXPECT_FALSE(encodeTime(24, 0, 0));
    EXPECT_FALSE(encodeTime(0, 60, 0));
    EXPECT_FALSE(encodeTime(0, 0, 0, 1000));
    EXPECT_FALSE(encodeDateTime({2024, 4, 31, 0, 0, 0, 0}));
}

TEST(DateTime, DecodesToTheNearestMillisecond) {
    const auto value = encodeDateTime({2024, 2, 29, 23, 59, 58, 999});
    ASSERT_TRUE(value);
    const DateTimeParts p = decodeDateTime(*value);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 58);
    EXPECT_EQ(p.millisecond, 999);
    // 0.9999999 days is 23:59:59.99991, which rounds into the next day.
    const DateTimeParts next = decodeDateTime(1.0 - 1e-9);
    // The value lies about 0.09 ms before midnight, so rounding has to carry from day 30 into day
    // 31 instead of giving hour 24.
    EXPECT_EQ(next.day, 31);
    EXPECT_EQ(next.hour, 0);
}

TEST(DateTime, RoundTripsEveryMinuteOfADay) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const DateTimeParts in{2023, 7, 15, minute / 60, minute % 60, 30, 0};
        const DateTimeParts out = decodeDateTime(*encodeDateTime(in));
        ASSERT_EQ(out.hour * 60 + out.minute, minute);
        ASSERT_EQ(out.second, 30);
        ASSERT_EQ(out.day, 15);
    }
}

TEST(DateTime, BeforeTheEpochTheFractionIsStillTheTimeOfDay) {
    // The whole part -1 gives 29 December and the fraction's size 0.25 gives 06:00. Rounding down
    // to -2 would give 18:00 on the 28th.
    const DateTimeParts p = decodeDateTime(-1.25);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.year, 1899);
    EXPECT_EQ(p.hour, 6);
    EXPECT_EQ(encodeDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
}

TEST(DateTime, OutOfRangeDecodesAsZero) {
    // Not-a-number, infinity and values beyond the calendar fall back to day 0, 30 December 1899.
    for (double v : {std::nan(""), 1e300, -1e300, HUGE_VAL}) {
        const DateTimeParts p = decodeDateTime(v);
        EXPECT_EQ(p.year, 1899);
        EXPECT_EQ(p.day, 30);
    }
}

TEST(DateTime, StampTextHasFourteenDigitsToTheSecond) {
    const double value = *encodeDateTime({2024, 3, 7, 9, 5, 4, 999});
    // Milliseconds are cut off, not rounded: 4.999 seconds stays 04.
    EXPECT_EQ(stampText(value), "20240307090504");
    EXPECT_EQ(stampText(*encodeDateTime({987, 12, 31, 23, 59, 59, 0})), "09871231235959");
}

// A stamp reads back only as stampText writes it: fourteen digits of a
// date and time that exist.
TEST(DateTime, StampValueReadsOnlyWholeValidStamps) {
    EXPECT_EQ(stampValue("20240307090504"), encodeDateTime({2024, 3, 7, 9, 5, 4, 0}));
    EXPECT_EQ(stampValue("20240229235959"), encodeDateTime({2024, 2, 29, 23, 59, 59, 0}));
    // Wrong lengths come first, then impossible dates and times, then fourteen characters that are
    // not all digits, and last the year 0.
    for (const char* bad : {"202612130800", "2026121308000", "202612130800000", "",
                            "20261313080000", "20230229080000", "20261213240000", "20261213086000",
                            "2026121308000x", "+2026121308000", "2026121308 000", "00001213080000"})
        EXPECT_EQ(stampValue(bad), std::nullopt) << bad;
}

TEST(DateTime, NowIsAPlausibleDate) {
    const DateTimeParts p = decodeDateTime(nowDateTime());
    EXPECT_GE(p.year, 2024);
}

#include "components/StripGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "components/LabelText.h"
#include "platform/numbers/Formatting.h"

TEST(StripGeometryGrid, BigSquareAtWidth1000FollowsTheViewTime) {
    struct Case {
        double viewTime, widthUnit, d;
        int e;
    };
    const Case cases[] = {
        {4, 1, 50, 100},
        {10, 1, 20, 40},
        {20, 1, 10, 20},
        {21, 1, 200.0 / 21, 19},
        // The grid stays in millimetres of standard paper at any speed.
        {10, 2, 20, 40},
        {10, 0.5, 20, 40},
    };
    for (const Case& c : cases) {
        const double d = strip::gridSquare(1000, c.viewTime * c.widthUnit, c.widthUnit);
        EXPECT_NEAR(d, c.d, 1e-9) << c.viewTime << " " << c.widthUnit;
        EXPECT_EQ(strip::millivoltPixels(d), c.e) << c.viewTime;
    }
}

TEST(StripGeometryGrid, PositionsAccumulateAndRound) {
    EXPECT_EQ(strip::gridPositions(7.6, 40), (std::vector<int>{0, 8, 15, 23, 30, 38}));
    EXPECT_EQ(strip::gridPositions(10, 30), (std::vector<int>{0, 10, 20}));
    EXPECT_TRUE(strip::gridPositions(0, 30).empty());
    EXPECT_EQ(strip::gridPositions(1e-9, 5).size(), 100000u);
}

TEST(StripGeometryScale, SampleToPixelTable) {
    struct Case {
        int base, gain, value, mean, e, bits, y;
    };
    const Case cases[] = {
        {50, 512, 128, 0, 40, 8, 10},          // 1 mV up at 40 px/mV
        {50, 512, -128, 0, 40, 8, 90},         // arithmetic shift below the mean
        {50, 512, 10, 10, 40, 8, 50},          // the mean lies on the baseline
        {50, 1024, 64, 0, 40, 8, 10},          // heightUnit 0.5 doubles the gain
        {0, 2000000, 127, -128, 1000, 40, 0},  // shift clamped, 64-bit product
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strip::sampleY(c.base, c.gain, c.value, c.mean, c.e, c.bits), c.y) << c.value;
    }
    EXPECT_EQ(strip::channelGain(-1, 1, 1), 512);
    EXPECT_EQ(strip::channelGain(-1, 1, 2.0 / 3.0), 768);
    EXPECT_EQ(strip::channelGain(-1, 1, 0), 0);
}

TEST(StripGeometryScale, BaselinesStackRowsAndFollowTheOffset) {
    EXPECT_EQ(strip::baseline(40, 0, 101, 0), 50);
    EXPECT_EQ(strip::baseline(40, 0, 101, 2), 252);
    EXPECT_EQ(strip::baseline(40, 5, 100, 1), 170);
    EXPECT_EQ(strip::baseline(40, -5, 100, 0), 30);
}

TEST(StripLabels, StepsFollowTheLabelSpacing) {
    // Labels 50 px wide on 1000 px: 10 s gives q = 0.6 s, 60 s gives 3.6 s.
    EXPECT_EQ(labelStep(60 * 10.0 / 1000), 1);
    EXPECT_EQ(labelStep(60 * 60.0 / 1000), 5);
    EXPECT_EQ(labelStep(10), 10);
    EXPECT_EQ(labelStep(29), 30);
    EXPECT_EQ(labelStep(31), 60);
}

TEST(StripLabels, ClockTextsStayWithinOneDay) {
    EXPECT_EQ(clockText(8 * 3600 + 10), "08:00:10");
    EXPECT_EQ(clockText(86400 + 5), "00:00:05");
    EXPECT_EQ(clockText(-5), "23:59:55");
    EXPECT_EQ(roundUpToStep(28803, 10), 28810);
    EXPECT_EQ(roundUpToStep(28810, 10), 28810);
    EXPECT_EQ(roundUpToStep(-7, 5), -5);
}

TEST(StripLabels, DateTextIsTheShortDateOfTheDayInTheUsersFormat) {
    const platform::FormatSettings saved = platform::formatSettings();
    platform::FormatSettings monthFirst;
    monthFirst.shortDateFormat = "m/d/yyyy";
    const struct {
        platform::FormatSettings settings;
        const char* text;
    } cases[] = {{platform::FormatSettings{}, "15/03/2023"}, {monthFirst, "3/15/2023"}};
    for (const auto& c : cases) {
        platform::setFormatSettings(c.settings);
        EXPECT_EQ(dateText(45000.75), c.text);
    }
    platform::setFormatSettings(saved);
}

TEST(StripLabels, LabelSecondsRunFromTheStartingSecondToTheLast) {
    // A recording begun at 08:00:00 shown from its second 12.5 for 10 s.
    const double t0 = secondsSinceMidnight(45000 + 8.0 / 24, 12.5);
    EXPECT_NEAR(t0, 8 * 3600 + 12.5, 1e-6);
    EXPECT_EQ(labelSeconds(t0, 10, 5), (std::vector<long long>{28815, 28820}));
    // Every second from the one the strip starts in (12) to the last (22).
    EXPECT_EQ(labelSeconds(t0, 10, 1).size(), 11u);
    // Before midnight and at any span the labels stay few and finite.
    EXPECT_EQ(labelSeconds(-7.5, 5, 5), (std::vector<long long>{-5}));
    EXPECT_EQ(labelSeconds(0, 1e300, 1).size(), 10000u);
    EXPECT_TRUE(labelSeconds(std::nan(""), 10, 1).size() <= 10u);
    EXPECT_TRUE(labelSeconds(0, 10, 0).empty());
}

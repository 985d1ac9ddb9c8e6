/*
 * Feeds trends through the adapters that graphics read their values from. The trend adapter turns
 * seconds from the start of the recording into date-time values in days, while the histogram
 * adapter passes the values alone. Both hold on to the trend they were given, so a trend filled
 * later shows up in an existing adapter, and a null trend counts as empty.
 */
#include <gtest/gtest.h>

#include "components/THistogramGraphic.h"
#include "components/THistogramGraphicValues.h"
#include "components/TTrendGraphicValues.h"
#include "model/TAvgGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TTrend.h"

namespace {

constexpr double kDay = 1.0;
constexpr double kHour = kDay / 24;
// 2026-12-13 08:30 as a date-time value (days since 1899-12-30).
constexpr double kStart = 46369.0 + 8.5 * kHour;

}  // namespace

TEST(TrendGraphicValuesTest, SampleTimesBecomeClockTimesFromTheRecordingStart) {
    TTrend trend(0, "RR");
    trend.add(0, 0.8);
    trend.add(3600, 0.9);
    trend.add(5400, 1.0);
    trend.add(86400, 1.1);
    TTrendGraphicValues values(&trend, kStart);

    ASSERT_EQ(values.getCount(), 4);
    EXPECT_EQ(values.getTime(0), kStart);
    EXPECT_DOUBLE_EQ(values.getTime(1), kStart + kHour);
    // 5400 s are 1.5 hours, added to 8.5 hours. The sum is rounded in floating point, hence the
    // comparison with a tolerance.
    EXPECT_DOUBLE_EQ(values.getTime(2), 46369.0 + 10 * kHour);  // 08:30 + 5400 s = 10:00
    EXPECT_DOUBLE_EQ(values.getTime(3), kStart + kDay);         // 08:30 of the next day
    EXPECT_EQ(values.getValue(2), 1.0);
}

TEST(TrendGraphicValuesTest, MinuteGroupsGiveOneSamplePerGroup) {
    TAvgGroupTrend trend(0, "PER_MINUTE");
    trend.setup(60, 1440);
    // Second 125 falls into group 125 / 60 = 2, which is read back at index 2 below.
    trend.add(125, 4.0);
    TTrendGraphicValues values(&trend, kStart);

    // The count comes from the setup, not from the single value added.
    ASSERT_EQ(values.getCount(), 1440);
    EXPECT_DOUBLE_EQ(values.getTime(1439), kStart + 1439.0 / 1440);
    EXPECT_EQ(values.getValue(2), 4.0);
    // One past the last group reads as 0.
    EXPECT_EQ(values.getValue(1440), 0.0);
}

TEST(TrendGraphicValuesTest, HalfMinuteMediansStepThirtySeconds) {
    TMedianGroupTrend trend(0, "BPM");
    trend.setup(30, 120);
    TTrendGraphicValues values(&trend, kStart);

    // The last group, 119, starts at 3570 s, half a minute before the hour is full.
    for (int i : {0, 1, 2, 119}) {
        EXPECT_DOUBLE_EQ(values.getTime(i), kStart + i * 30.0 / 86400) << i;
    }
}

TEST(TrendGraphicValuesTest, ARefilledTrendIsSeenWithoutANewAdapter) {
    TTrend trend(0, "RR");
    TTrendGraphicValues values(&trend, kStart);
    EXPECT_EQ(values.getCount(), 0);

    trend.add(10, 0.7);
    ASSERT_EQ(values.getCount(), 1);
    EXPECT_EQ(values.getValue(0), 0.7);
}

TEST(TrendGraphicValuesTest, NoTrendReadsAsEmpty) {
    TTrendGraphicValues values(nullptr, kStart);
    EXPECT_EQ(values.getCount(), 0);
}

TEST(HistogramGraphicValuesTest, PassesTheTrendValuesWhateverTheStart) {
    TTrend trend(0, "ST");
    for (double v : {-0.5, 0.25, 1.5}) trend.add(v + 2, v);
    // The starts lie three days apart, yet both adapters must give equal values.
    THistogramGraphicValues early(&trend, kStart), late(&trend, kStart + 3);

    ASSERT_EQ(early.getCount(), 3);
    ASSERT_EQ(late.getCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(early.getValue(i), late.getValue(i)) << i;
    EXPECT_EQ(early.getValue(1), 0.25);
    EXPECT_EQ(THistogramGraphicValues(nullptr, kStart).getCount(), 0);
}

TEST(HistogramGraphicValuesTest, AHistogramRecountsTheRefilledTrend) {
    TTrend trend(0, "RR");
    trend.add(1, 0.55);
    // The adapter is declared before the histogram that keeps using it, so it is destroyed after
    // it.
    THistogramGraphicValues values(&trend, kStart);
    THistogramGraphic histogram;
    histogram.setBinSize(0.1);
    histogram.setValues(&values);
    // With bins 0.1 wide, 0.55 falls into bin 5.
    EXPECT_EQ(histogram.getBins()[5], 1);

    trend.clear();
    trend.add(1, 0.15);
    trend.add(2, 0.18);
    // The adapter stays attached, so a recount is enough: 0.15 and 0.18 both go to bin 1, and bin
    // 5 is emptied.
    histogram.recalculate();
    EXPECT_EQ(histogram.getBins()[5], 0);
    EXPECT_EQ(histogram.getBins()[1], 2);
}

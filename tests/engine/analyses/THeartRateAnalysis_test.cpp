#include "engine/analyses/THeartRateAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TAvgGroupTrend.h"
#include "model/TCountGroupTrend.h"
#include "model/TEvento.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"

using ::testing::ElementsAre;

namespace {

// Beats at the given times with the given heart rates.
void addRates(BeatSequence& seq, const std::vector<std::pair<double, double>>& beats) {
    for (const auto& [time, rate] : beats) {
        seq.add("N@" + std::to_string(time));
        setBeatValue(seq, seq.beats().getCount() - 1, TBeat::HEART_RATE, rate);
    }
}

struct MedianCase {
    std::vector<double> rates;
    double median;
};

class HeartRateMedian : public ::testing::TestWithParam<MedianCase> {};

TEST_P(HeartRateMedian, GroupHoldsTheUpperMedian) {
    BeatSequence seq;
    std::vector<std::pair<double, double>> beats;
    for (std::size_t i = 0; i < GetParam().rates.size(); ++i)
        beats.emplace_back(1.0 + i, GetParam().rates[i]);
    addRates(seq, beats);
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(resultOf<TMedianGroupTrend>(analysis, "BPM_TREND").getValue(0), GetParam().median);
}

INSTANTIATE_TEST_SUITE_P(Groups, HeartRateMedian,
                         ::testing::Values(MedianCase{{60, 80}, 80}, MedianCase{{60, 70, 80}, 70},
                                           MedianCase{{80, 60, 70}, 70}, MedianCase{{72}, 72},
                                           MedianCase{{0, 0, 90}, 90}));

TEST(HeartRateAnalysis, StatisticsAreOverThirtySecondMedians) {
    BeatSequence seq;
    // Group 0: median 80; group 1: median 60 (two beats); group 3: 80 again.
    addRates(seq, {{1, 80}, {31, 60}, {35, 60}, {91, 80}});
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    EXPECT_DOUBLE_EQ(resultOf<TValue>(analysis, "AVG_BPM").value, (80.0 + 60.0 + 80.0) / 3.0);
    const TEvento& maximum = resultOf<TEvento>(analysis, "MAX_BPM");
    EXPECT_EQ(maximum.start, 0.0);  // the earliest of the equal maxima
    EXPECT_EQ(maximum.duration, 0.0);
    EXPECT_EQ(maximum.value, 80.0);
    const TEvento& minimum = resultOf<TEvento>(analysis, "MIN_BPM");
    EXPECT_EQ(minimum.start, 30.0);
    EXPECT_EQ(minimum.value, 60.0);
    EXPECT_DOUBLE_EQ(resultOf<TAvgGroupTrend>(analysis, "AVG_BPM_PER_HOUR").getValue(0),
                     220.0 / 3.0);
    EXPECT_EQ(resultOf<TMinGroupTrend>(analysis, "MIN_BPM_PER_HOUR").getValue(0), 60.0);
    EXPECT_EQ(resultOf<TMaxGroupTrend>(analysis, "MAX_BPM_PER_HOUR").getValue(0), 80.0);
    EXPECT_EQ(resultOf<TValue>(analysis, "TOTAL_BEAT_COUNT").value, 4.0);
}

TEST(HeartRateAnalysis, EarliestOfEqualLowestMediansIsTheMinimum) {
    BeatSequence seq;
    addRates(seq, {{1, 70}, {31, 50}, {61, 50}});
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(resultOf<TEvento>(analysis, "MIN_BPM").start, 30.0);
}

TEST(HeartRateAnalysis, BeatsWithoutRateStillCountAndListTheirRR) {
    BeatSequence seq;
    addRates(seq, {{1, 0}, {2, 0}});
    setBeatValue(seq, 1, TBeat::RR, 0.0);  // an invalidated RR is still listed
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    EXPECT_EQ(resultOf<TValue>(analysis, "AVG_BPM").value, 0.0);
    for (const char* name : {"MIN_BPM", "MAX_BPM"}) {
        const TEvento& e = resultOf<TEvento>(analysis, name);
        EXPECT_EQ(e.start + e.duration + e.value, 0.0) << name;
    }
    EXPECT_THAT(valuesOf(resultOf<TAvgGroupTrend>(analysis, "AVG_BPM_PER_HOUR")), ElementsAre(0.0));
    EXPECT_EQ(resultOf<TValue>(analysis, "TOTAL_BEAT_COUNT").value, 2.0);
    EXPECT_THAT(valuesOf(resultOf<TTrend>(analysis, "RR_TREND")), ElementsAre(0.8, 0.0));
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "BEAT_COUNT_PER_HOUR")),
                ElementsAre(2.0));
}

TEST(HeartRateAnalysis, BeatBeyondTheHoursIsCountedButInNoGroup) {
    BeatSequence seq;
    addRates(seq, {{100, 70}, {3700, 90}});
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    EXPECT_EQ(resultOf<TValue>(analysis, "TOTAL_BEAT_COUNT").value, 2.0);
    EXPECT_EQ(resultOf<TTrend>(analysis, "RR_TREND").getCount(), 2);
    EXPECT_EQ(resultOf<TMedianGroupTrend>(analysis, "BPM_TREND").getCount(), 120);
    EXPECT_EQ(resultOf<TValue>(analysis, "AVG_BPM").value, 70.0);
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "BEAT_COUNT_PER_HOUR")),
                ElementsAre(1.0));
}

TEST(HeartRateAnalysis, HourWithOneMedianReadsItInAllThreeHourlyResults) {
    BeatSequence seq;
    addRates(seq, {{3700, 72}});
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 2);
    EXPECT_THAT(valuesOf(resultOf<TAvgGroupTrend>(analysis, "AVG_BPM_PER_HOUR")),
                ElementsAre(0.0, 72.0));
    EXPECT_THAT(valuesOf(resultOf<TMinGroupTrend>(analysis, "MIN_BPM_PER_HOUR")),
                ElementsAre(0.0, 72.0));
    EXPECT_THAT(valuesOf(resultOf<TMaxGroupTrend>(analysis, "MAX_BPM_PER_HOUR")),
                ElementsAre(0.0, 72.0));
}

TEST(HeartRateAnalysis, ReferenceRRMedianPerHalfMinute) {
    BeatSequence seq(nullptr, BeatSequence::Options{.referenceRR = 1.0});
    seq.add("N@1 N@2 N@3");
    setBeatValue(seq, 2, TBeat::REFERENCE_RR, 0.5);
    THeartRateAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(resultOf<TMedianGroupTrend>(analysis, "RR_AVG_TREND").getValue(0), 1.0);
}

}  // namespace

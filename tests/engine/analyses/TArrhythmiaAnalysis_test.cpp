#include "engine/analyses/TArrhythmiaAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TSumGroupTrend.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"

using ::testing::ElementsAre;

namespace {

// Beats at the given times with the given heart rates; limits 60 and 120.
struct RunOf {
    explicit RunOf(const std::vector<std::pair<double, double>>& beats, int hours = 1) {
        for (const auto& [time, rate] : beats) {
            seq.add("N@" + std::to_string(time));
            setBeatValue(seq, seq.beats().getCount() - 1, TBeat::HEART_RATE, rate);
        }
        runAnalysis(analysis, seq, hours);
    }
    const std::vector<TEvento>& events(const char* name) {
        return resultOf<TEventList>(analysis, name).events;
    }
    double count(const char* name) { return resultOf<TValue>(analysis, name).value; }

    BeatSequence seq;
    TArrhythmiaAnalysis analysis{60, 120};
};

struct EpisodeCase {
    std::vector<std::pair<double, double>> beats;
    double brady;
    double tachy;
};

class Episodes : public ::testing::TestWithParam<EpisodeCase> {};

TEST_P(Episodes, AreRecordedFromFiveSeconds) {
    RunOf run(GetParam().beats);
    EXPECT_EQ(run.count("BRADY_COUNT"), GetParam().brady);
    EXPECT_EQ(run.count("TACHY_COUNT"), GetParam().tachy);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Episodes,
    ::testing::Values(
        EpisodeCase{{}, 0, 0},
        EpisodeCase{{{100, 50}, {102, 50}, {105, 70}}, 1, 0},    // exactly 5.0 s
        EpisodeCase{{{100, 50}, {102, 50}, {104.9, 70}}, 0, 0},  // shorter
        EpisodeCase{{{100, 60}, {103, 60}, {106, 70}}, 0, 0},    // a limit is normal
        EpisodeCase{{{100, 120}, {103, 120}, {106, 70}}, 0, 0},
        EpisodeCase{{{100, 130}, {103, 130}, {105, 130}}, 0, 0},  // open at the end
        EpisodeCase{{{100, 130}, {103, 130}, {105, 0}}, 0, 1},    // no rate ends it
        EpisodeCase{{{100, 50}, {106, 130}, {112, 70}}, 1, 1}));  // one ends, the other starts

TEST(ArrhythmiaAnalysis, BradycardiaEventKeepsTheLowestRateAndItsBeats) {
    RunOf run({{100, 50}, {102, 48}, {104, 52}, {106, 80}});
    ASSERT_EQ(run.events("BRADY_EVENTS").size(), 1u);
    const TEvento& e = run.events("BRADY_EVENTS")[0];
    EXPECT_EQ(e.start, 100.0);
    EXPECT_EQ(e.duration, 6.0);
    EXPECT_EQ(e.value, 48.0);
    EXPECT_THAT(valuesOf(resultOf<TSumGroupTrend>(run.analysis, "BRADY_BEAT_COUNT_PER_HOUR")),
                ElementsAre(3.0));
}

TEST(ArrhythmiaAnalysis, TachycardiaEventKeepsTheHighestRate) {
    RunOf run({{10, 130}, {12, 150}, {14, 140}, {16, 90}});
    ASSERT_EQ(run.events("TACHY_EVENTS").size(), 1u);
    EXPECT_EQ(run.events("TACHY_EVENTS")[0].value, 150.0);
    EXPECT_TRUE(run.events("BRADY_EVENTS").empty());
}

TEST(ArrhythmiaAnalysis, EpisodeIsCountedInTheHourOfItsClosingBeat) {
    RunOf run({{3590, 50}, {3600, 50}, {3620, 70}}, 2);
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(run.analysis, "BRADY_COUNT_PER_HOUR")),
                ElementsAre(0.0, 1.0));
    EXPECT_THAT(valuesOf(resultOf<TSumGroupTrend>(run.analysis, "BRADY_BEAT_COUNT_PER_HOUR")),
                ElementsAre(0.0, 2.0));
}

}  // namespace

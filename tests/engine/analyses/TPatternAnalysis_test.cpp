#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"

namespace {

// Beats one second apart (the first at 1 s), duration 0.12 s.
struct PatternCase {
    const char* name;  // "BIGEMINY" or "TRIGEMINY"
    const char* rhythm;
    std::vector<std::pair<double, double>> episodes;  // start, end
};

std::unique_ptr<THolterAnalysis> makeAnalysis(const std::string& name) {
    if (name == "BIGEMINY") return std::make_unique<TBigeminyAnalysis>();
    return std::make_unique<TTrigeminyAnalysis>();
}

class Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, EpisodeIsRecordedWhenThePatternBreaks) {
    const PatternCase& c = GetParam();
    BeatSequence seq(nullptr, BeatSequence::Options{.rr = 1.0});
    seq.add(c.rhythm);
    auto analysis = makeAnalysis(c.name);
    runAnalysis(*analysis, seq, 1);

    const std::string name = c.name;
    const auto& events = resultOf<TEventList>(*analysis, name + "_EVENTS").events;
    ASSERT_EQ(events.size(), c.episodes.size()) << c.rhythm;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_DOUBLE_EQ(events[i].start, c.episodes[i].first) << c.rhythm;
        EXPECT_DOUBLE_EQ(events[i].duration, c.episodes[i].second - c.episodes[i].first)
            << c.rhythm;
        EXPECT_EQ(events[i].value, 0.0);
    }
    EXPECT_EQ(resultOf<TValue>(*analysis, name + "_COUNT").value,
              static_cast<double>(c.episodes.size()));
    EXPECT_EQ(resultOf<TCountGroupTrend>(*analysis, name + "_COUNT_PER_HOUR").getValue(0),
              static_cast<double>(c.episodes.size()));
}

// Beat k (from 0) lies at k + 1 s; a bigeminy starts at its first V minus 0.12 s,
// a trigeminy two durations (0.24 s) before it.
INSTANTIATE_TEST_SUITE_P(
    Rhythms, Patterns,
    ::testing::Values(PatternCase{"BIGEMINY", "", {}},
                      PatternCase{"BIGEMINY", "N V N V N V N V", {}},
                      PatternCase{"BIGEMINY", "N V N V N N", {{2 - 0.12, 6}}},
                      PatternCase{"BIGEMINY", "N V N V N S", {{2 - 0.12, 6}}},
                      PatternCase{"BIGEMINY", "N V N V N V V", {{2 - 0.12, 6}}},
                      PatternCase{"BIGEMINY", "N V N V S", {}},
                      PatternCase{"BIGEMINY", "N V N N V N V N S", {{5 - 0.12, 9}}},
                      PatternCase{
                          "BIGEMINY", "N V N V N U N V N V N F", {{2 - 0.12, 6}, {8 - 0.12, 12}}},
                      PatternCase{"TRIGEMINY", "N N V N N V N V", {{3 - 0.24, 8}}},
                      PatternCase{"TRIGEMINY", "N N V N N V N N N", {{3 - 0.24, 8}}},
                      PatternCase{"TRIGEMINY", "N N V N N V N N V S", {{3 - 0.24, 8}}},
                      PatternCase{"TRIGEMINY", "N N V N N V N N V N N V", {}},
                      PatternCase{"TRIGEMINY", "N N V N N V", {}},
                      PatternCase{"TRIGEMINY", "N N V N N V N S", {{3 - 0.24, 8}}}));

TEST(BigeminyAnalysis, WorkedExample) {
    BeatSequence seq(nullptr, BeatSequence::Options{.duration = 0.1});
    seq.add("N@0 V@0.6 N@1.5 V@2.1 N@3 N@4");
    TBigeminyAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    const auto& events = resultOf<TEventList>(analysis, "BIGEMINY_EVENTS").events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].start, 0.5);
    EXPECT_DOUBLE_EQ(events[0].duration, 3.5);
}

TEST(BigeminyAnalysis, EpisodeIsCountedInTheHourOfItsStart) {
    BeatSequence seq;
    seq.add("N@3597 V N V N S");  // 0.8 s apart, the first V at 3597.8 s
    TBigeminyAnalysis analysis;
    seq.add("N@3602");
    runAnalysis(analysis, seq, 2);
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "BIGEMINY_COUNT_PER_HOUR")),
                ::testing::ElementsAre(1.0, 0.0));
}

}  // namespace

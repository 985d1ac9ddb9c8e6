/*
 * Checks the group trends, which sort timed values into groups of equal length and report one
 * statistic per group. The statistics tests run the classes through their common base, driven by a
 * table of factories and a table of expected results. The grouping tests cover what the classes
 * share: mapping a time to a group, index bounds, setup and clear. A trend has no groups until
 * setup is called, so values added earlier are dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/TAvgGroupTrend.h"
#include "model/TCountGroupTrend.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TStDevGroupTrend.h"
#include "model/TSumGroupTrend.h"

namespace {

using Factory = std::function<std::unique_ptr<TGroupTrend>()>;

// Hides the concrete class behind the base pointer, so one loop can create a fresh trend of each
// statistic.
template <class T>
Factory factoryOf() {
    return [] { return std::make_unique<T>(0, ""); };
}

struct Statistic {
    const char* name;
    Factory make;
};

const std::vector<Statistic>& statistics() {
    // The position in this list is also the index into Case::expected, so a statistic added or
    // moved here needs the same change in every case.
    static const std::vector<Statistic> all = {
        {"count", factoryOf<TCountGroupTrend>()},   {"sum", factoryOf<TSumGroupTrend>()},
        {"min", factoryOf<TMinGroupTrend>()},       {"max", factoryOf<TMaxGroupTrend>()},
        {"mean", factoryOf<TAvgGroupTrend>()},      {"sd", factoryOf<TStDevGroupTrend>()},
        {"median", factoryOf<TMedianGroupTrend>()},
    };
    return all;
}

// One group's values and the value each statistic reports for them, in the
// order of statistics().
struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<double> expected;
};

// The deviation divides by the count, not by count - 1: for 5, 3, 7, 9 the mean is 6, the squared
// deviations sum to 20, and 20 / 4 gives sqrt(5). The upper median is the sorted value at index
// count / 2, here index 2 of 3, 5, 7, 9, which is 7.
const std::vector<Case> cases = {
    {"empty", {}, {0, 0, 0, 0, 0, 0, 0}},
    {"one value", {4}, {1, 4, 4, 4, 4, 0, 4}},
    {"odd count", {5, 3, 7}, {3, 15, 3, 7, 5, std::sqrt(8.0 / 3.0), 5}},
    {"even count gives upper median", {5, 3, 7, 9}, {4, 24, 3, 9, 6, std::sqrt(5.0), 7}},
    {"only negatives", {-2, -5}, {2, -7, -5, -2, -3.5, 1.5, -2}},
    {"equal values", {2, 2, 2}, {3, 6, 2, 2, 2, 0, 2}},
    {"unsorted input", {9, 1, 8, 2, 7, 3}, {6, 30, 1, 9, 5, std::sqrt(29.0 / 3.0), 7}},
    {"duplicates around the middle", {2, 2, 1, 2}, {4, 7, 1, 2, 1.75, std::sqrt(0.1875), 2}},
};

// Times lie one second into the group, away from its edge: group 1 at 60 s gives 61. The trend
// must be set up first, because the interval is read from it.
void fillGroup(TGroupTrend& trend, int group, const std::vector<double>& values) {
    for (double value : values) {
        trend.add(group * trend.getInterval() + 1.0, value);
    }
}

TEST(TGroupTrendStatistics, EveryStatisticOfEveryCaseFreshAndAfterClear) {
    for (const Case& c : cases) {
        for (std::size_t s = 0; s < statistics().size(); ++s) {
            SCOPED_TRACE(std::string(c.name) + " / " + statistics()[s].name);
            auto trend = statistics()[s].make();
            // Only the middle one of three groups is filled, so a value landing in a neighbour
            // shows up in the zero checks.
            trend->setup(60.0, 3);
            fillGroup(*trend, 1, c.values);
            EXPECT_NEAR(trend->getValue(1), c.expected[s], 1e-12);
            EXPECT_EQ(trend->getValue(0), 0.0);
            EXPECT_EQ(trend->getValue(2), 0.0);

            // A cleared group must forget its running state (sums, counts,
            // unset flags, kept values), not only its reported value.
            trend->clear();
            // These values reach far beyond those of the cases, so any extreme, sum or kept value
            // surviving the clear would distort the second result.
            fillGroup(*trend, 1, {100, -100, 50});
            trend->clear();
            fillGroup(*trend, 1, c.values);
            EXPECT_NEAR(trend->getValue(1), c.expected[s], 1e-12);
        }
    }
}

TEST(TGroupTrendStatistics, MedianIsUpperMedianAfterEveryValue) {
    TMedianGroupTrend trend(0, "");
    trend.setup(3600.0, 1);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> draw(-50, 50);  // narrow range: many ties
    std::vector<double> added;
    for (int i = 0; i < 3000; ++i) {
        // Halves are exact in binary, so the medians can be compared for equality. The fixed seed
        // repeats the same sequence on each run.
        const double value = draw(random) * 0.5;
        trend.add(10.0, value);
        added.push_back(value);
        std::vector<double> sorted = added;
        // Puts the element at size / 2 where a full sort would, which is all the reference median
        // needs. It reorders its input, hence the copy.
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        ASSERT_EQ(trend.getValue(0), sorted[sorted.size() / 2]) << "after " << i + 1 << " values";
    }
}

TEST(TGroupTrendStatistics, SetValueHoldsUntilTheGroupsNextValue) {
    TAvgGroupTrend mean(0, "");
    TMedianGroupTrend median(0, "");
    // The casts give both pointers one type, which the braced list needs.
    for (TGroupTrend* trend :
         {static_cast<TGroupTrend*>(&mean), static_cast<TGroupTrend*>(&median)}) {
        trend->setup(60.0, 2);
        fillGroup(*trend, 0, {5, 3, 7});
        // This replaces only the reported value. The next add works from the kept values 5, 3, 7
        // and 9 again, giving mean 24 / 4 = 6 and median 7; the 42 has no part in either.
        trend->setValue(0, 42.0);
        EXPECT_EQ(trend->getValue(0), 42.0);
        fillGroup(*trend, 0, {9});
    }
    EXPECT_EQ(mean.getValue(0), 6.0);
    EXPECT_EQ(median.getValue(0), 7.0);
}

// Times sent to a count trend of 24 one-hour groups, and the group that must
// receive each (-1: dropped).
struct Placement {
    double time;
    int group;
};

TEST(TGroupTrendGrouping, TruncatingGroupIndexAndDroppedTimes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The quotient time / interval is cut toward zero, so -0.5 and -3599 still fall into group 0,
    // while -3600 gives -1 and is dropped. At the top, 86400 / 3600 = 24 is the first index past
    // the end. The huge, infinite and NaN times have no int value, and converting them would be
    // undefined behaviour.
    const std::vector<Placement> placements = {
        {0.0, 0},  {3599.999, 0}, {3600.0, 1},   {86399.0, 23}, {86400.0, -1},
        {-0.5, 0}, {-3599.0, 0},  {-3600.0, -1}, {1e300, -1},   {-1e300, -1},
        {nan, -1}, {inf, -1},     {-inf, -1},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.time);
        TCountGroupTrend trend(0, "");
        trend.setup(3600.0, 24);
        trend.add(p.time, 1.0);
        // The sum over the groups catches a value that was counted in a wrong group or should have
        // been dropped.
        double total = 0.0;
        for (int g = 0; g < trend.getCount(); ++g) {
            total += trend.getValue(g);
        }
        EXPECT_EQ(total, p.group < 0 ? 0.0 : 1.0);
        if (p.group >= 0) {
            EXPECT_EQ(trend.getValue(p.group), 1.0);
        }
    }
}

TEST(TGroupTrendGrouping, OutOfRangeIndexesReadZeroAndIgnoreWrites) {
    TSumGroupTrend trend(0, "");
    trend.setup(60.0, 10);
    // Group 9 is the last one, next to the rejected index 10, so a write that strayed into it
    // would show.
    fillGroup(trend, 9, {3});
    trend.setValue(-1, 5.0);
    trend.setValue(10, 5.0);
    EXPECT_EQ(trend.getValue(-1), 0.0);
    EXPECT_EQ(trend.getValue(10), 0.0);
    EXPECT_EQ(trend.getValue(9), 3.0);
    // getTime is plain index * interval without a bounds check: 30 * 60 = 1800, although there are
    // only 10 groups.
    EXPECT_EQ(trend.getTime(30), 1800.0);
    EXPECT_EQ(trend.getTime(-2), -120.0);
}

TEST(TGroupTrendGrouping, SetupResizesAndEmptiesClearKeepsShape) {
    TMaxGroupTrend trend(0, "");
    trend.setup(60.0, 20);
    fillGroup(trend, 3, {7});
    fillGroup(trend, 15, {8});
    trend.setup(60.0, 10);
    ASSERT_EQ(trend.getCount(), 10);
    for (int g = 0; g < 10; ++g) {
        EXPECT_EQ(trend.getValue(g), 0.0);
    }
    // A maximum that started from 0 would stay at 0 here; only a group that knows it is empty
    // takes -4.
    fillGroup(trend, 3, {-4});
    EXPECT_EQ(trend.getValue(3), -4.0);  // the unset flag was raised again
    trend.clear();
    EXPECT_EQ(trend.getCount(), 10);
    EXPECT_EQ(trend.getInterval(), 60.0);
    EXPECT_EQ(trend.getValue(3), 0.0);
}

TEST(TGroupTrendGrouping, NeverSetUpHasNoGroupsAndDropsEverything) {
    for (const Statistic& statistic : statistics()) {
        SCOPED_TRACE(statistic.name);
        auto trend = statistic.make();
        // With this default the time 0.0 maps to group 0, which does not exist yet, so the add has
        // nowhere to go.
        EXPECT_EQ(trend->getInterval(), 1.0);
        trend->add(0.0, 1.0);
        trend->clear();
        EXPECT_EQ(trend->getCount(), 0);
        EXPECT_EQ(trend->getValue(0), 0.0);
        EXPECT_EQ(trend->kind, TResult::kindTrend);
    }
}

TEST(TGroupTrendGrouping, ZeroIntervalDropsValues) {
    TCountGroupTrend trend(0, "");
    trend.setup(0.0, 5);
    trend.add(0.0, 1.0);  // 0 / 0 is not a number
    // 10 / 0 is infinity, which is dropped like the NaN above.
    trend.add(10.0, 1.0);
    EXPECT_EQ(trend.getValue(0), 0.0);
}

}  // namespace

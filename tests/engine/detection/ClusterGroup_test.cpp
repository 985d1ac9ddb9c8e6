/*
 * Checks how beat clusters are compared, numbered and merged. The distance tests compare two
 * one-beat clusters directly; -1 marks a pair that may not merge, and a value from 0 up is a
 * usable distance. The group tests feed beats from a ClusterScene into TBeatClusterGroup, which
 * returns the id of the cluster the beat landed in, and some then let one group absorb another.
 * Groups within a test share one TClusterIdAllocator, so their ids stay distinct when clusters
 * move between them. Beat ids count from 0 in the order of scene.add, which the expected id lists
 * rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/detection/IBeatClusterGroupObserver.h"
#include "engine/detection/TBeatCluster.h"
#include "engine/detection/TBeatClusterGroup.h"
#include "engine/detection/TClusterIdAllocator.h"
#include "tests/engine/detection/support/ClusterScene.h"

namespace {

// Keeps merges in call order as (kept, absorbed) pairs, so a test can compare the whole sequence
// and notice an extra merge as well as a missing one.
class MergeLog : public IBeatClusterGroupObserver {
public:
    void clustersMerged(int keptId, int absorbedId) override {
        merges.emplace_back(keptId, absorbedId);
    }
    void clusterRemoved(int) override {}
    std::vector<std::pair<int, int>> merges;
};

// A pattern whose peak correlation with impulse(9) is `corr` (unit length).
std::vector<double> correlatedWithImpulse(double corr) {
    std::vector<double> p = ClusterScene::impulse(9, corr);
    // The two squares must add up to 1 to keep unit length: for 0.9 they are 0.81 and 0.19, which
    // makes this value about 0.436.
    p[10] = std::sqrt(1.0 - corr * corr);
    return p;
}

// With a single beat the cluster's means are that beat's own values, so a test sets the compared
// figures directly through the SceneBeat.
std::unique_ptr<TBeatCluster> clusterOf(ClusterScene& scene, int id, const SceneBeat& beat) {
    auto cluster = std::make_unique<TBeatCluster>(id, scene.signal(), scene.transform(), 0.1, 0.2);
    cluster->addBeat(scene.add(beat));
    return cluster;
}

}  // namespace

TEST(ClusterDistanceTest, WorkedExampleGivesThirtyOneThirtySixths) {
    ClusterScene scene(2);
    auto a = clusterOf(scene, 1, {.time = 2.0, .rr = 0.80, .referenceRR = 0.80, .width = 0.08});
    auto b = clusterOf(scene, 2,
                       {.time = 3.0,
                        .pattern = correlatedWithImpulse(0.9),
                        .rr = 0.85,
                        .referenceRR = 0.85 / 1.02,
                        .width = 0.09});
    // The ratio is RR over reference RR, here 0.85 / (0.85 / 1.02). It is asserted first because
    // the expected distance holds only for this input.
    ASSERT_NEAR(b->getMeanRRRatio(), 1.02, 1e-12);
    EXPECT_NEAR(clusterDistance(*a, *b), 31.0 / 36.0, 1e-9);
}

TEST(ClusterDistanceTest, IncompatiblePairsAreMinusOne) {
    struct Case {
        const char* what;
        SceneBeat later;
    };
    // Each entry is named after the rule it has to trip. The ratio entry reaches 0.8 / (0.8 /
    // 1.05) = 1.05 through the reference, leaving RR itself at 0.8.
    const std::vector<Case> cases = {
        {"polarity", {.time = 3.0, .polarity = -1}},
        {"paced", {.time = 3.0, .paced = true}},
        {"narrow against wide", {.time = 3.0, .width = 0.122}},
        {"width missing", {.time = 3.0, .width = 0.0}},
        {"RR", {.time = 3.0, .rr = 0.95}},
        {"RR ratio", {.time = 3.0, .rr = 0.8, .referenceRR = 0.8 / 1.05}},
        {"correlation", {.time = 3.0, .pattern = correlatedWithImpulse(0.7)}},
    };
    for (const Case& c : cases) {
        ClusterScene scene(2);
        auto a = clusterOf(scene, 1, {.time = 2.0, .width = 0.098});
        auto b = clusterOf(scene, 2, c.later);
        // Compared exactly because -1 is a marker and not a measured distance; the name tells
        // which case failed.
        EXPECT_EQ(clusterDistance(*a, *b), -1.0) << c.what;
    }
}

// The width of 0.122 that is refused against 0.098 above must be accepted against 0.101, so the
// rule depends on the narrower cluster and not on 0.122 alone.
TEST(ClusterDistanceTest, WidthsJustOutsideTheNarrowBandMayMerge) {
    ClusterScene scene(1);
    auto a = clusterOf(scene, 1, {.time = 2.0, .width = 0.101});
    auto b = clusterOf(scene, 2, {.time = 3.0, .width = 0.122});
    EXPECT_GE(clusterDistance(*a, *b), 0.0);
}

TEST(ClusterIdAllocatorTest, GroupsNumberFromTheirOwnRangeThenFromTheSharedOne) {
    TClusterIdAllocator ids(4);
    EXPECT_EQ(ids.getFirstId(0), 1);
    // Without a second argument a range spans 100000 ids, so group 3 starts at 3 * 100000 + 1.
    EXPECT_EQ(ids.getFirstId(3), 300001);
    EXPECT_EQ(ids.takeId(1), 100001);
    EXPECT_EQ(ids.takeId(1), 100002);

    TClusterIdAllocator small(2, 2);  // ranges 1-2 and 3-4, shared from 5
    EXPECT_EQ(small.takeId(0), 1);
    EXPECT_EQ(small.takeId(0), 2);
    EXPECT_EQ(small.takeId(0), 5);  // 3 belongs to group 1
    EXPECT_EQ(small.takeId(1), 3);
    EXPECT_EQ(small.takeId(1), 4);
    // Both groups draw on one shared counter once their ranges are used up: group 0 took 5, so
    // group 1 gets 6 and group 0 then gets 7.
    EXPECT_EQ(small.takeId(1), 6);
    EXPECT_EQ(small.takeId(0), 7);
}

TEST(ClusterGroupTest, NewClustersTakeTheGroupsIdsWithoutCollision) {
    ClusterScene scene(1, 8);
    TClusterIdAllocator ids(2, 2);
    TBeatClusterGroup first(scene.signal(), scene.transform(), ids, 0);
    TBeatClusterGroup second(scene.signal(), scene.transform(), ids, 1);
    // Beats far apart in RR never share a cluster.
    std::vector<int> got;
    // The RRs are 0.5, 0.8 and 1.1, so three clusters open. The range of group 0 holds two ids,
    // and the third cluster gets the shared id 5.
    for (int k = 0; k < 3; ++k)
        got.push_back(first.addBeat(scene.add({.time = 1.0 + k, .rr = 0.5 + 0.3 * k})));
    got.push_back(second.addBeat(scene.add({.time = 5.0})));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 5, 3}));
}

TEST(ClusterGroupTest, BeatJoinsTheLargestFittingClusterAndLimitsAreInclusive) {
    ClusterScene scene(1, 8);
    TClusterIdAllocator ids(1);
    TBeatClusterGroup group(scene.signal(), scene.transform(), ids, 0);
    EXPECT_EQ(group.addBeat(scene.add({.time = 1.0, .rr = 0.1, .referenceRR = 1.0})), 1);
    EXPECT_EQ(
        group.addBeat(scene.add({.time = 2.0, .rr = 0.1, .referenceRR = 1.0, .polarity = -1})), 2);
    EXPECT_EQ(
        group.addBeat(scene.add({.time = 3.0, .rr = 0.1, .referenceRR = 1.0, .polarity = -1})), 2);
    // Cluster 2 now holds two beats and is tried first; RR 0.2 is exactly
    // 0.1 s from 0.1 and fits cluster 1.
    EXPECT_EQ(group.getFirstCluster()->getId(), 2);
    // The double 0.2 is exactly twice the double 0.1, so the difference equals the limit without
    // rounding; 0.9 - 0.8 would not. The reference of 2.0 keeps the ratio at 0.1, leaving RR as
    // the only difference from cluster 1, while polarity rules out cluster 2.
    EXPECT_EQ(group.addBeat(scene.add({.time = 4.0, .rr = 0.2, .referenceRR = 2.0})), 1);
    EXPECT_EQ(group.addBeat(scene.add({.time = 5.0, .rr = 0.1, .referenceRR = 1.0, .paced = true})),
              3);
    EXPECT_EQ(group.getClusterCount(), 3);
}

TEST(ClusterGroupTest, AbsorbGroupMergesIntoTheNearestEarlierClusterAndTellsObservers) {
    ClusterScene scene(1, 8);
    TClusterIdAllocator ids(2);
    TBeatClusterGroup keeper(scene.signal(), scene.transform(), ids, 0);
    TBeatClusterGroup other(scene.signal(), scene.transform(), ids, 1);
    MergeLog log;
    keeper.addObserver(&log);
    keeper.addBeat(scene.add({.time = 1.0, .rr = 0.80}));
    keeper.addBeat(scene.add({.time = 2.0, .rr = 0.80}));
    // The inverted impulse opens cluster 2 with beat 2, which is why that id is absent from the
    // merged list below.
    keeper.addBeat(scene.add({.time = 3.0, .pattern = ClusterScene::impulse(9, -1.0)}));
    other.addBeat(scene.add({.time = 4.0, .rr = 0.84, .referenceRR = 0.84}));
    other.addBeat(scene.add({.time = 5.0, .rr = 0.84, .referenceRR = 0.84}));
    keeper.absorbGroup(other);

    EXPECT_EQ(other.getClusterCount(), 0);
    ASSERT_EQ(log.merges, (std::vector<std::pair<int, int>>{{1, 100001}}));
    ASSERT_EQ(keeper.getClusterCount(), 2);
    TBeatCluster* merged = keeper.getFirstCluster();
    EXPECT_EQ(merged->getId(), 1);
    EXPECT_EQ(merged->getBeatIds(), (std::vector<int>{0, 1, 3, 4}));
    // Both sides hold two beats, so the merged mean is 0.5 * 0.80 + 0.5 * 0.84.
    EXPECT_NEAR(merged->getMeanRR(), 0.82, 1e-12);
    // Continues the walk started by getFirstCluster above, so the order of these calls matters.
    EXPECT_EQ(keeper.getNextCluster()->getId(), 2);
}

TEST(ClusterGroupTest, EqualDistancesMergeIntoTheEarlierCluster) {
    ClusterScene scene(1, 8);
    TClusterIdAllocator ids(2);
    TBeatClusterGroup group(scene.signal(), scene.transform(), ids, 0);
    TBeatClusterGroup other(scene.signal(), scene.transform(), ids, 1);
    MergeLog log;
    group.addObserver(&log);
    // RR 0.75 and 0.875 never meet; 0.8125 lies exactly halfway (binary
    // fractions, so both distances are equal to the bit).
    group.addBeat(scene.add({.time = 1.0, .rr = 0.75, .referenceRR = 0.75}));
    group.addBeat(scene.add({.time = 2.0, .rr = 0.875, .referenceRR = 0.875}));
    other.addBeat(scene.add({.time = 3.0, .rr = 0.8125, .referenceRR = 0.8125}));
    ASSERT_EQ(group.getClusterCount(), 2);
    group.absorbGroup(other);
    // The merged mean is 0.78125, only 0.09375 from cluster 2 and thus within the RR limit, yet a
    // single merge is expected: the grown cluster is not compared again with its own group.
    EXPECT_EQ(log.merges, (std::vector<std::pair<int, int>>{{1, 100001}}));
}

TEST(ClusterGroupTest, SingleClusterOrEmptyGroupsMergeNothing) {
    ClusterScene scene(1);
    TClusterIdAllocator ids(2);
    TBeatClusterGroup group(scene.signal(), scene.transform(), ids, 0);
    TBeatClusterGroup other(scene.signal(), scene.transform(), ids, 1);
    MergeLog log;
    group.addObserver(&log);
    // Here both groups are empty; the second call below has one cluster on the keeping side and
    // still none to absorb.
    group.absorbGroup(other);
    group.addBeat(scene.add({.time = 1.0}));
    group.absorbGroup(other);
    EXPECT_TRUE(log.merges.empty());
    EXPECT_EQ(group.getClusterCount(), 1);
}

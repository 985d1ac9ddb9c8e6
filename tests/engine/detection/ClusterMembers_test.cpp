/*
 * Checks TBeatCluster on its own, together with the convolution peak functions. Beats made by a
 * ClusterScene are added to a cluster, and the tests then read back its pattern, template, means
 * and beat ids. Adding a beat and merging a cluster weigh their input differently: the first by a
 * shrinking weight, the second by beat counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/detection/ConvolutionPeak.h"
#include "engine/detection/TBeatCluster.h"
#include "tests/engine/detection/support/ClusterScene.h"

namespace {

TBeatCluster makeCluster(ClusterScene& scene) {
    return TBeatCluster(1, scene.signal(), scene.transform(), 0.1, 0.2);
}

}  // namespace

TEST(ConvolutionPeakTest, EqualsTheMaximumOfTheFullConvolutionBitForBit) {
    VectorPropio a(7);
    VectorPropio b(5);
    for (int i = 0; i < 7; ++i) a[i] = 0.1 * i * i - 0.37 * i + 0.05;
    for (int i = 0; i < 5; ++i) b[i] = 0.3 - 0.11 * i * i;
    // Equality is exact, so the shortcut has to add its products in an order that rounds like the
    // full convolution.
    EXPECT_EQ(convolutionPeak(a, b), convolve(a, b).maxValue());
    EXPECT_EQ(convolutionPeakReversed(a, b), convolve(a, b.reversed()).maxValue());
    // An empty operand has no products to take a maximum of, and the peak is then defined as 0.
    EXPECT_EQ(convolutionPeak(VectorPropio(0), b), 0.0);
}

TEST(BeatClusterTest, PatternIsNineteenValuesFromTheTenthOfASecondBefore) {
    ClusterScene scene(1);
    TBeatCluster cluster = makeCluster(scene);
    EXPECT_EQ(cluster.getPatternLength(), 75);
    const TBeat beat = scene.add({.time = 2.0, .pattern = ClusterScene::impulse(4, 3.0)});
    const VectorPropio pattern = cluster.getBeatPattern(beat, 0);
    ASSERT_EQ(pattern.count(), 19);
    EXPECT_EQ(pattern[4], 3.0);
    cluster.addBeat(beat);
    EXPECT_NEAR(cluster.getCorrelation(beat, 0), 1.0, 1e-12);
    // The pattern keeps the amplitude of 3.0, while the template is scaled to unit length, so its
    // only non-zero value becomes 1.
    EXPECT_EQ(cluster.getTemplate(0)[4], 1.0);
}

TEST(BeatClusterTest, RunningMeansHalveTheWeightOfEachLaterBeat) {
    ClusterScene scene(1);
    TBeatCluster cluster = makeCluster(scene);
    cluster.addBeat(scene.add({.time = 1.0, .rr = 1.0}));
    cluster.addBeat(scene.add({.time = 2.0, .rr = 0.8}));
    EXPECT_DOUBLE_EQ(cluster.getMeanRR(), 0.9);
    cluster.addBeat(scene.add({.time = 3.0, .rr = 0.6}));
    // The second beat counted half, giving 0.9; the third counts a quarter: 0.75 * 0.9 + 0.25 *
    // 0.6 = 0.825. The weight of 0.125 read next is the one a fourth beat would get.
    EXPECT_DOUBLE_EQ(cluster.getMeanRR(), 0.825);
    EXPECT_EQ(cluster.getWeight(), 0.125);
    EXPECT_EQ(cluster.getBeatIds(), (std::vector<int>{0, 1, 2}));
}

TEST(BeatClusterTest, MergeWeighsByBeatCountsAndKeepsTheFirstSignature) {
    ClusterScene scene(1, 8);
    TBeatCluster one = makeCluster(scene);
    TBeatCluster three(2, scene.signal(), scene.transform(), 0.1, 0.2);
    one.addBeat(scene.add({.time = 1.0, .rr = 1.0, .width = 0.08}));
    for (int k = 0; k < 3; ++k)
        three.addBeat(scene.add({.time = 2.0 + k, .rr = 0.6, .width = 0.12, .paced = true}));
    // Merging does not test compatibility, since these two differ in RR and pacing. One beat
    // against three gives weights 0.25 and 0.75, so RR becomes 0.7 and width 0.11.
    one.merge(three);
    EXPECT_EQ(one.getBeatCount(), 4);
    EXPECT_DOUBLE_EQ(one.getMeanRR(), 0.25 * 1.0 + 0.75 * 0.6);
    EXPECT_DOUBLE_EQ(one.getMeanQRSWidth(0), 0.25 * 0.08 + 0.75 * 0.12);
    EXPECT_FALSE(one.isPaced());
    EXPECT_EQ(one.getBeatIds(), (std::vector<int>{0, 1, 2, 3}));
    // The source cluster keeps its beats; merge only reads it.
    EXPECT_EQ(three.getBeatCount(), 3);
}

TEST(BeatClusterTest, WidthDifferenceNeedsAWidthOnBothSides) {
    ClusterScene scene(1);
    TBeatCluster withWidth = makeCluster(scene);
    TBeatCluster without(2, scene.signal(), scene.transform(), 0.1, 0.2);
    withWidth.addBeat(scene.add({.time = 1.0, .width = 0.08}));
    without.addBeat(scene.add({.time = 2.0, .width = 0.0}));
    const TBeat wide = scene.add({.time = 3.0, .width = 0.1});
    const TBeat none = scene.add({.time = 4.0, .width = 0.0});
    EXPECT_NEAR(withWidth.getQRSWidthDifference(wide, 0), 0.02, 1e-15);
    EXPECT_EQ(withWidth.getQRSWidthDifference(none, 0), TBeatCluster::kNoWidthMatch);
    EXPECT_EQ(without.getQRSWidthDifference(wide, 0), TBeatCluster::kNoWidthMatch);
    // A width missing on both sides counts as agreement, unlike one missing on a single side.
    EXPECT_EQ(without.getQRSWidthDifference(none, 0), 0.0);
}

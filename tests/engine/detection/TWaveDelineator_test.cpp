#include "engine/detection/TWaveDelineator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "tests/engine/detection/support/ClusterScene.h"

namespace {

using BeatData = TQRSDetector::BeatData;

constexpr int kDelineationRate = 250;
constexpr int kP = 1000;  // the described QRS, relative to the middle block

// Four scale signals of three blocks each, written directly; the windows
// stand on the middle block, so position i is sample 4096 + i.
class Scales {
public:
    Scales() {
        for (int k = 0; k < 4; ++k) {
            signals[k] = std::make_unique<DoubleSignal>(kDelineationRate, 1, 3);
            windows[k] = std::make_unique<TFilterWindow<double>>(signals[k].get());
        }
    }

    // Scale 2^scale at position i of the middle block.
    void set(int scale, int i, double value) {
        signals[scale - 1]->set(0, TSignal::kBlockSize + i, value);
    }

    BeatData delineate(TWaveDelineator::TEndState& lastTEnd, int z, double meanRR) {
        for (auto& window : windows) window->moveTo(0, 1);
        const TWaveDelineator delineator(
            {windows[0].get(), windows[1].get(), windows[2].get(), windows[3].get()},
            kDelineationRate);
        BeatData record;
        delineator.delineateBeat(lastTEnd, 1.0, 1.0, kP, z, meanRR, record);
        return record;
    }

private:
    std::array<std::unique_ptr<DoubleSignal>, 4> signals;
    std::array<std::unique_ptr<TFilterWindow<double>>, 4> windows;
};

struct TWindowCase {
    int z;
    double meanRR;
    bool found;
};

class TWaveWindow : public ::testing::TestWithParam<TWindowCase> {};

// A T wave whose negative lobe lies 60 samples and whose positive lobe lies
// 90 samples after the QRS: only a window reaching p + 90 sees both.
TEST_P(TWaveWindow, EndsAtTheNextQRSOrTheMeanRRBound) {
    const TWindowCase c = GetParam();
    Scales scales;
    scales.set(4, kP + 60, -5.0);
    scales.set(4, kP + 90, 5.0);
    TWaveDelineator::TEndState lastTEnd;
    const BeatData r = scales.delineate(lastTEnd, c.z, c.meanRR);
    EXPECT_TRUE(lastTEnd.has);
    if (c.found) {
        EXPECT_EQ(r.tPolarity, 1);
        EXPECT_EQ(r.tPeak, kP + 89);  // the nearer-to-zero neighbour of the crossing
        EXPECT_EQ(r.tOnset, kP + 55);
        EXPECT_EQ(r.tEnd, kP + 95);
        EXPECT_EQ(lastTEnd.position, kP + 95);
    } else {
        EXPECT_EQ(r.tPolarity, 0);
        EXPECT_FALSE(TQRSDetector::isSet(r.tPeak));
        EXPECT_FALSE(TQRSDetector::isSet(r.tEnd));
        EXPECT_EQ(lastTEnd.position, kP + 100);  // p + 0.4 s without any wave
    }
}

INSTANTIATE_TEST_SUITE_P(
    Delineation, TWaveWindow,
    ::testing::Values(TWindowCase{kP + 1000, 0.8, true},    // ends at p + 0.4 s
                      TWindowCase{kP + 1000, 0.7, true},    // 0.7 s counts as long
                      TWindowCase{kP + 1000, 0.6, false},   // ends at p + 0.3 s
                      TWindowCase{kP + 100, 0.8, false},    // short interval: z - 0.1 s
                      TWindowCase{kP + 115, 0.8, true},     // z - 0.1 s reaches p + 90
                      TWindowCase{kP + 114, 0.8, false}));  // ... and one sample less not

struct PWindowCase {
    bool hasTEnd;
    int tEnd;
    bool found;
};

class PWaveWindow : public ::testing::TestWithParam<PWindowCase> {};

// No QRS: the P window runs from trunc(p - 0.3 s) to trunc(p - 0.05 s), or
// from 0.05 s after the last T end when that lies after p - 0.3 s.
TEST_P(PWaveWindow, StartsAfterARecentTEndOnly) {
    const PWindowCase c = GetParam();
    Scales scales;
    scales.set(4, kP - 70, -5.0);
    scales.set(4, kP - 50, 5.0);
    TWaveDelineator::TEndState lastTEnd{c.hasTEnd, c.tEnd};
    const BeatData r = scales.delineate(lastTEnd, kP + 1000, 0.8);
    EXPECT_EQ(r.qrsPolarity, 0);
    if (c.found) {
        EXPECT_EQ(r.pPolarity, 1);
        EXPECT_EQ(r.pPeak, kP - 69);
        EXPECT_EQ(r.pOnset, kP - 73);  // trunc(p - 70 - 2.5)
        EXPECT_EQ(r.pEnd, kP - 48);    // trunc(p - 50 + 2.5)
    } else {
        EXPECT_EQ(r.pPolarity, 0);
        EXPECT_FALSE(TQRSDetector::isSet(r.pPeak));
    }
}

INSTANTIATE_TEST_SUITE_P(Delineation, PWaveWindow,
                         ::testing::Values(PWindowCase{false, 0, true},
                                           PWindowCase{true, kP - 80, true},  // too old
                                           PWindowCase{true, kP - 75, true},  // not after p - 0.3 s
                                           PWindowCase{true, kP - 74, false}));  // starts at p - 61

// An upright QRS on scale 2^2 without neighbouring extrema: R at the zero
// crossing, onset and end from the fallback offsets, no Q or S point.
TEST(Delineation, UprightQRSWithoutNeighbouringExtrema) {
    Scales scales;
    scales.set(2, kP - 5, -10.0);
    scales.set(2, kP + 5, 10.0);
    TWaveDelineator::TEndState lastTEnd;
    const BeatData r = scales.delineate(lastTEnd, kP + 1000, 0.8);
    EXPECT_EQ(r.fiducial, kP);
    EXPECT_EQ(r.qrsPolarity, 1);
    EXPECT_EQ(r.rPeak, kP + 4);
    EXPECT_EQ(r.qrsEnd, kP + 15);    // trunc(posI + 12.5 - 2.5)
    EXPECT_EQ(r.qrsOnset, kP - 15);  // trunc(negI - 12.5 + 2.5)
    EXPECT_FALSE(TQRSDetector::isSet(r.qPoint));
    EXPECT_FALSE(TQRSDetector::isSet(r.sPoint));
    EXPECT_EQ(r.isoPoint, kP + 4 - 5);           // flat scales: the walk stops at its start
    EXPECT_EQ(lastTEnd.position, kP + 15 + 75);  // qrsEnd + 0.3 s
}

}  // namespace

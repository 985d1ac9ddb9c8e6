/*
 * Checks that an analysis object can be run more than once: nothing from an earlier run may show
 * in the results of a later one. Each test runs one object twice, runs a new object of the same
 * kind once on the last input, and compares the snapshots of both. The tests are parameterised, so
 * the same two bodies serve every analysis in the table at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/analyses/TPRAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TQTAnalysis.h"
#include "engine/analyses/TSTAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemorySignal.h"

namespace {

using Factory = std::function<std::unique_ptr<THolterAnalysis>()>;

struct Named {
    const char* name;
    // A factory and not an instance, because each test needs two independent objects and the
    // parameters have to be copyable, which a unique_ptr is not.
    Factory make;
};

// A rhythm with every pattern the analyses look for: pairs, a run, bigeminy,
// trigeminy, a pause, and rates on both sides of the episode limits.
void fillRhythm(BeatSequence& seq) {
    seq.add("N N V V N V V V V V N V N V N V N N N N V N N V N N V N N S S N U N:3 N N");
    // The loop edits a local copy of each beat, so setBeat has to write it back. The first 12
    // beats get 45 and the rest 135, outside the limits 60 and 120 given to the arrhythmia
    // analysis. The ST level cycles through -90, -60, ..., 90 every seven beats.
    for (int i = 0; i < seq.beats().getCount(); ++i) {
        TBeat beat = seq.beat(i);
        beat.setValue(TBeat::HEART_RATE, i < 12 ? 45.0 : 135.0);
        beat.setChannelValue(0, TBeat::ST_LEVEL, (i % 7) * 30.0 - 90.0);
        seq.beats().setBeat(beat);
    }
}

class Reruns : public ::testing::TestWithParam<Named> {};

TEST_P(Reruns, SecondRunEqualsAFreshRun) {
    MemorySignal signal(250, 2);
    BeatSequence seq(&signal, BeatSequence::Options{.rr = 1.1});
    fillRhythm(seq);
    auto reused = GetParam().make();
    runAnalysis(*reused, seq, 1);
    runAnalysis(*reused, seq, 1);
    auto fresh = GetParam().make();
    runAnalysis(*fresh, seq, 1);
    EXPECT_EQ(snapshotOf(*reused), snapshotOf(*fresh));
}

// The second input is far poorer than the first, so leftover episodes or counts would stand out.
// The last argument also drops from 2 to 1, which would expose anything still sized by the first
// run.
TEST_P(Reruns, RunAfterOtherBeatsForgetsThem) {
    MemorySignal signal(250, 2);
    BeatSequence busy(&signal, BeatSequence::Options{.rr = 1.1});
    fillRhythm(busy);
    BeatSequence quiet(&signal);
    quiet.add("N N N");
    auto reused = GetParam().make();
    runAnalysis(*reused, busy, 2);
    runAnalysis(*reused, quiet, 1);
    auto fresh = GetParam().make();
    runAnalysis(*fresh, quiet, 1);
    EXPECT_EQ(snapshotOf(*reused), snapshotOf(*fresh));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. PVC and PSVC are the same class with different arguments.
INSTANTIATE_TEST_SUITE_P(
    Analyses, Reruns,
    ::testing::Values(Named{"HeartRate", [] { return std::make_unique<THeartRateAnalysis>(); }},
                      Named{"Pause", [] { return std::make_unique<TPauseAnalysis>(2.0); }},
                      Named{"PR", [] { return std::make_unique<TPRAnalysis>(); }},
                      Named{"QT", [] { return std::make_unique<TQTAnalysis>(); }},
                      Named{"PVC", [] { return std::make_unique<TAbnormalBeatAnalysis>(1); }},
                      Named{"PSVC", [] { return std::make_unique<TAbnormalBeatAnalysis>(3); }},
                      Named{"Arrhythmia",
                            [] { return std::make_unique<TArrhythmiaAnalysis>(60, 120); }},
                      Named{"Bigeminy", [] { return std::make_unique<TBigeminyAnalysis>(); }},
                      Named{"Trigeminy", [] { return std::make_unique<TTrigeminyAnalysis>(); }},
                      Named{"ST", [] { return std::make_unique<TSTAnalysis>(1.0, 1.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

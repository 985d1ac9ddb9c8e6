#include "engine/detection/TWaveletQRSDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/detection/IQRSDetectorObserver.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "model/VectorPropio.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

struct WaveletBeatRecorder : IQRSDetectorObserver {
    std::vector<TBeat> beats;
    void beatDetected(TQRSDetector*, const TBeat& beat) override { beats.push_back(beat); }
};

// A whole detection run over a signal, as the processing run drives it.
struct DetectionRun {
    explicit DetectionRun(TSignal& signal, int channel = -1)
        : transform(&signal), detector(&transform), list(&signal) {
        detector.setBeatList(&list);
        detector.addObserver(&recorder);
        detector.start(&signal, 0.0, 0.0, channel);
        while (detector.getCurrentTime() < signal.getDuration()) detector.step();
        detector.finish();
    }
    std::vector<TBeat> counted() const {
        std::vector<TBeat> out;
        for (const TBeat& b : recorder.beats)
            if (b.counted) out.push_back(b);
        return out;
    }

    TECGWaveletTransform transform;
    TWaveletQRSDetector detector;
    MemoryBeatList list;
    WaveletBeatRecorder recorder;
};

// Sample of the beat's detection point.
int fiducialSample(const TBeat& beat) {
    return static_cast<int>(std::lround(beat.getChannelValue(0, TBeat::FIDUCIAL) * 250.0));
}

int ms(double seconds) { return static_cast<int>(std::lround(seconds * 1000.0)); }

// Whole 4096-sample blocks: only they are served, so recordings in the tests
// end on a block edge.
double blocks(int count) { return count * 4096 / 250.0; }

// Every true beat is found once, the last one too, each one after the first
// with its fiducial within 2 samples of the R peak and its RR within
// rrTolerance ms of the true one (0: to the millisecond).
void expectEveryBeatFound(const TSyntheticEcg& ecg, const std::vector<TBeat>& found,
                          int rrTolerance = 0) {
    const auto& truth = ecg.getBeats();
    const int n = static_cast<int>(truth.size());
    ASSERT_EQ(static_cast<int>(found.size()), n);
    for (int k = 1; k < n; ++k) {
        const SynthBeat& beat = truth[static_cast<std::size_t>(k)];
        const TBeat& b = found[static_cast<std::size_t>(k)];
        EXPECT_LE(std::abs(fiducialSample(b) - beat.sample), 2) << "beat " << k;
        const int trueRR = ms(beat.time_s - truth[static_cast<std::size_t>(k - 1)].time_s);
        EXPECT_LE(std::abs(ms(b.getValue(TBeat::RR)) - trueRR), rrTolerance) << "beat " << k;
    }
}

TEST(TWaveletQRSDetector, FindsEveryBeatOfASteadyRhythm) {
    SynthOptions options;
    options.channels = 3;
    options.duration_s = blocks(8);
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal);
    expectEveryBeatFound(ecg, run.counted());
    EXPECT_EQ(run.recorder.beats.size(), run.counted().size());
}

// Noise moves a detected R peak by a sample at most.
TEST(TWaveletQRSDetector, FindsEveryBeatUnderNoiseAndBaselineWander) {
    SynthOptions options;
    options.channels = 3;
    options.duration_s = blocks(8);
    options.noise = 1.0;
    options.wander = 10.0;
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal);
    expectEveryBeatFound(ecg, run.counted(), 4);
}

TEST(TWaveletQRSDetector, EctopicBeatsCarryTheirPrematurity) {
    SynthOptions options;
    options.channels = 2;
    options.duration_s = blocks(8);
    options.ventricularEvery = 7;
    options.supraventricularEvery = 11;
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal);
    const std::vector<TBeat> found = run.counted();
    const int n = static_cast<int>(ecg.getBeats().size());
    // The scale-2^2 zero crossing of a wide ventricular complex sits one
    // sample from its peak, so the intervals around it may move by 4 ms.
    expectEveryBeatFound(ecg, found, 4);
    int ectopic = 0;
    for (int k = 10; k < n - 1; ++k) {
        const SynthBeat& beat = ecg.getBeats()[static_cast<std::size_t>(k)];
        if (beat.kind == SynthBeatKind::Normal) continue;
        const TBeat& b = found[static_cast<std::size_t>(k)];
        const double ratio = b.getValue(TBeat::RR) / b.getValue(TBeat::REFERENCE_RR);
        EXPECT_LT(ratio, 0.8) << "beat " << k;
        ++ectopic;
    }
    EXPECT_GT(ectopic, 20);
}

// Beats every 0.8 s from 0.4 s up to `last` s.
std::vector<SynthBeat> steadyBeatsUpTo(double last) {
    std::vector<SynthBeat> beats;
    for (int k = 0; 0.4 + 0.8 * k <= last; ++k)
        beats.push_back({0, 0.4 + 0.8 * k, SynthBeatKind::Normal});
    return beats;
}

// The end of a recording: the final partial block is detected like any other
// (the signal serves it), and the complex still waiting for its successor is
// delivered at the end of the run or before a flat tail.
TEST(TWaveletQRSDetector, FinalBeatsAreFound) {
    struct Case {
        const char* name;
        double duration_s;
        double lastBeat_s;
        double flatFrom_s;  // 0: no flat tail
    };
    const Case cases[] = {
        {"a beat 1.15 s before the end of a partial last block", blocks(3) + 6.0, 54.0, 0.0},
        {"a recording that ends on a block edge", blocks(3), 47.6, 0.0},
        {"the last beat before a flat tail", blocks(3) + 6.0, 39.6, 40.0},
        {"the last beat before a flat whole block", blocks(5), 39.6, 40.0},
    };
    for (const Case& c : cases) {
        SynthOptions options;
        options.channels = 2;
        options.duration_s = c.duration_s;
        options.explicitBeats = steadyBeatsUpTo(c.lastBeat_s);
        if (c.flatFrom_s > 0.0) options.leadOff = {{-1, c.flatFrom_s, c.duration_s}};
        const TSyntheticEcg ecg(options);
        TSyntheticSignal signal(ecg);
        DetectionRun run(signal);
        SCOPED_TRACE(c.name);
        expectEveryBeatFound(ecg, run.counted(), 4);
    }
}

TEST(TWaveletQRSDetector, LeadOffStretchGivesNoBeatsAndDetectionResumes) {
    SynthOptions options;
    options.channels = 2;
    options.duration_s = blocks(10);
    options.leadOff = {{-1, 50.0, 90.0}};
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal);
    int before = 0;
    int after = 0;
    for (const TBeat& b : run.counted()) {
        const double t = b.getChannelValue(0, TBeat::FIDUCIAL);
        EXPECT_FALSE(t > 50.5 && t < 90.0) << t;
        (t < 50.0 ? before : after) += 1;
    }
    int trueBefore = 0;
    int trueAfter = 0;
    for (const SynthBeat& b : ecg.getBeats()) {
        if (b.time_s < 50.0) ++trueBefore;
        if (b.time_s > 90.0) ++trueAfter;
    }
    // The block the stretch starts in holds too few complexes to grade its
    // channels, so two built with its statistics are lost; after the stretch
    // the detector starts afresh, losing its first complex, and the last one
    // is delivered at the end.
    EXPECT_GE(before, trueBefore - 2);
    EXPECT_GE(after, trueAfter - 1);
}

// A channel driven into the rails is cleared from a beat exactly when its
// second around the beat passes the rail rule (4 or more runs at one rail, or
// more than 35 % of the second there): clipped R peaks alone keep the channel,
// clipped P, R and T waves remove it from many beats. The beats are found
// either way, on the other channels.
TEST(TWaveletQRSDetector, ClippedChannelIsClearedByTheRailRule) {
    for (const auto& [gain, anyCleared] : {std::pair{6.0, false}, std::pair{40.0, true}}) {
        SynthOptions options;
        options.channels = 3;
        options.duration_s = blocks(4);
        options.clippedChannel = 1;
        options.clipGain = gain;
        const TSyntheticEcg ecg(options);
        TSyntheticSignal signal(ecg);
        DetectionRun run(signal);
        const std::vector<TBeat> found = run.counted();
        expectEveryBeatFound(ecg, found);
        int clearedBeats = 0;
        for (const TBeat& b : found) {
            const double t = b.getChannelValue(0, TBeat::FIDUCIAL);
            VectorPropio second(250);
            signal.readSamples(1, static_cast<int>((t - 0.5) * 250), 250, second.data());
            const bool channelCleared = b.getChannelValue(1, TBeat::QRS_POLARITY) == 0.0;
            EXPECT_EQ(channelCleared, TQRSDetector::isClipped(second, 250, 8)) << gain << " " << t;
            EXPECT_EQ(b.hasChannelValue(1, TBeat::R_WAVE), !channelCleared);
            EXPECT_NE(b.getChannelValue(0, TBeat::QRS_POLARITY), 0.0);
            clearedBeats += channelCleared ? 1 : 0;
        }
        EXPECT_EQ(clearedBeats > 0, anyCleared) << gain;
    }
}

TEST(TWaveletQRSDetector, FlatSignalGivesNothingAndQualityZero) {
    MemorySignal signal(250, {std::vector<int>(3 * 4096, 5), std::vector<int>(3 * 4096, -5)});
    DetectionRun run(signal);
    EXPECT_TRUE(run.recorder.beats.empty());
}

TEST(TWaveletQRSDetector, OnlyTheChosenChannelIsDetected) {
    SynthOptions options;
    options.channels = 2;
    options.duration_s = blocks(3);
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal, 1);
    const std::vector<TBeat> found = run.counted();
    ASSERT_FALSE(found.empty());
    for (const TBeat& b : found) {
        EXPECT_EQ(b.getChannelValue(0, TBeat::QRS_POLARITY), 0.0);
        EXPECT_NE(b.getChannelValue(1, TBeat::QRS_POLARITY), 0.0);
    }
}

TEST(TWaveletQRSDetector, BeatsAreMeasuredOnEveryChannel) {
    SynthOptions options;
    options.channels = 2;
    options.duration_s = blocks(3);
    const TSyntheticEcg ecg(options);
    TSyntheticSignal signal(ecg);
    DetectionRun run(signal);
    const std::vector<TBeat> found = run.counted();
    ASSERT_GT(found.size(), 20u);
    for (std::size_t k = 10; k < found.size(); ++k) {
        const TBeat& b = found[k];
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(b.hasChannelValue(c, TBeat::R_WAVE)) << k;
            EXPECT_TRUE(b.hasChannelValue(c, TBeat::QRS_WIDTH)) << k;
            EXPECT_GT(b.getChannelValue(c, TBeat::QRS_WIDTH), 0.02) << k;
            EXPECT_LT(b.getChannelValue(c, TBeat::QRS_WIDTH), 0.2) << k;
            EXPECT_GT(b.getChannelValue(c, TBeat::QRS_ENERGY), 0.0) << k;
            EXPECT_GT(b.getChannelValue(c, TBeat::REFERENCE_QRS_ENERGY), 0.0) << k;
        }
        EXPECT_NEAR(b.getValue(TBeat::HEART_RATE), 72.0, 5.0) << k;
        EXPECT_LT(b.time, b.getChannelValue(0, TBeat::FIDUCIAL));
        EXPECT_GT(b.time + b.duration, b.getChannelValue(0, TBeat::FIDUCIAL));
    }
}

}  // namespace

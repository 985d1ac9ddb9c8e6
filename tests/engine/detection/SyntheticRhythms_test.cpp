// Heart rate, rate episodes and beat types of whole processing runs over
// synthetic rhythms whose truth is known: ventricular bigeminy and trigeminy
// (the heart rate is the sinus rate, no normal beat looks premature), sinus
// bradycardia (found as such) and atrial premature beats (labelled
// supraventricular).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/detection/TProcessingRun.h"
#include "model/TEvento.h"
#include "model/THolterAnalyzer.h"
#include "model/TValue.h"
#include "tests/engine/detection/support/SyntheticStudy.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

constexpr int kSupraventricular = 3;

struct RhythmCase {
    const char* name;
    SynthOptions (*options)();
    // Bounds of the lowest and of the highest 30-s median heart rate.
    double lowestMin;
    double lowestMax;
    double highestMax;
    bool bradycardia;
    // The least share of the atrial premature beats labelled supraventricular.
    double supraventricularShare;
};

void PrintTo(const RhythmCase& c, std::ostream* out) { *out << c.name; }

SynthOptions fourMinutes(double heartRate_bpm, int ventricularEvery, int supraventricularEvery) {
    SynthOptions o;
    o.channels = 2;
    o.duration_s = 240.0;
    o.heartRate_bpm = heartRate_bpm;
    o.ventricularEvery = ventricularEvery;
    o.supraventricularEvery = supraventricularEvery;
    o.noise = 1.0;
    return o;
}

// Sinus 75 bpm under bigeminy and trigeminy: a ventricular beat at 0.6 of the
// sinus interval and a pause of 1.4 after it, so with every beat counted the
// rate is 75 too.
SynthOptions bigeminy() { return fourMinutes(75.0, 2, 0); }
SynthOptions trigeminy() { return fourMinutes(75.0, 3, 0); }
// Atrial premature beats at 0.7 of the sinus interval, without a pause.
SynthOptions atrialPrematureBeats() { return fourMinutes(70.0, 0, 7); }

// Sinus 75 bpm, slowing to 45 bpm for a minute and a half, then back, each
// change spread over a few beats (at most 5 % of the interval per beat): the
// slow stretch is a bradycardia episode (one still open at the end of the
// recording would not be).
SynthOptions sinusBradycardia() {
    SynthOptions o = fourMinutes(75.0, 0, 0);
    double t = 0.5;
    double rr = 0.8;
    for (const auto& [until, target] : {std::pair{80.0, 0.8}, {170.0, 60.0 / 45.0}, {235.0, 0.8}})
        for (; t < until; t += rr) {
            o.explicitBeats.push_back({0, t, SynthBeatKind::Normal});
            rr = std::clamp(target, rr * 0.95, rr * 1.05);
        }
    return o;
}

int countOf(const std::map<int, int>& counts, int type) {
    const auto found = counts.find(type);
    return found != counts.end() ? found->second : 0;
}

int totalOf(const std::map<int, int>& counts) {
    int total = 0;
    for (const auto& [type, n] : counts) total += n;
    return total;
}

class SyntheticRhythm : public ::testing::TestWithParam<RhythmCase> {};

TEST_P(SyntheticRhythm, RateEpisodesAndTypesFollowTheTruth) {
    const RhythmCase& c = GetParam();
    SyntheticStudy s(c.options());
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    ASSERT_TRUE(run.run({0, 0}, processing::RangeMode::Hours24));

    THeartRateAnalysis heartRate;
    TArrhythmiaAnalysis arrhythmia(60, 120);
    heartRate.setHours(1);
    arrhythmia.setHours(1);
    THolterAnalyzer analyzer;
    analyzer.addAnalysis(&heartRate);
    analyzer.addAnalysis(&arrhythmia);
    analyzer.analyze(s.classification.get());

    const double lowest = heartRate.getResultAs<TEvento>("MIN_BPM")->value;
    EXPECT_GE(lowest, c.lowestMin);
    EXPECT_LE(lowest, c.lowestMax);
    EXPECT_LE(heartRate.getResultAs<TEvento>("MAX_BPM")->value, c.highestMax);
    const double bradycardias = arrhythmia.getResultAs<TValue>("BRADY_COUNT")->value;
    if (c.bradycardia)
        EXPECT_GE(bradycardias, 1.0);
    else
        EXPECT_EQ(bradycardias, 0.0);

    // No normal beat is taken for a premature supraventricular one.
    EXPECT_EQ(countOf(s.typesOf(SynthBeatKind::Normal), kSupraventricular), 0);
    const std::map<int, int> atrial = s.typesOf(SynthBeatKind::Supraventricular);
    EXPECT_GE(countOf(atrial, kSupraventricular), c.supraventricularShare * totalOf(atrial));
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, SyntheticRhythm,
    ::testing::Values(RhythmCase{"VentricularBigeminy", bigeminy, 70.0, 80.0, 80.0, false, 0.0},
                      RhythmCase{"VentricularTrigeminy", trigeminy, 70.0, 80.0, 80.0, false, 0.0},
                      RhythmCase{"SinusBradycardia", sinusBradycardia, 42.0, 48.0, 80.0, true, 0.0},
                      RhythmCase{"AtrialPrematureBeats", atrialPrematureBeats, 65.0, 75.0, 75.0,
                                 false, 0.9}),
    [](const ::testing::TestParamInfo<RhythmCase>& info) { return info.param.name; });

}  // namespace

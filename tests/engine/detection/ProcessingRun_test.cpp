// The processing run: range and end rules, the engine it builds for each kind
// of recording, stepping with progress and cancel, and the classes it makes
// of a synthetic ECG with normal, ventricular and paced beats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/IProcessingRunObserver.h"
#include "engine/detection/TProcessingRun.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "tests/engine/detection/support/SyntheticStudy.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

using processing::Range;
using processing::RangeMode;

// --- range rules ---

struct EndCase {
    const char* name;
    Range range;
    RangeMode mode;
    int hours;
    double duration;
    double expectedEnd;
};

TEST(ProcessingRange, EndRules) {
    const std::vector<EndCase> cases = {
        {"exactly 24 h is processed whole", {0, 0}, RangeMode::Hours24, 24, 86400, 86400},
        {"24 h 30 min with 24 h. stops at 84960 s", {0, 0}, RangeMode::Hours24, 25, 88200, 84960},
        {"24 h 30 min with 48 h. is processed whole", {0, 0}, RangeMode::Hours48, 25, 88200, 88200},
        {"50 h with 48 h. stops at 172800 s", {0, 0}, RangeMode::Hours48, 50, 180000, 172800},
        {"a selection over 48 h is cut from its start",
         {10, 179000},
         RangeMode::Selection,
         50,
         180000,
         172810},
        {"a selection is not cut at 24 h", {1, 100000}, RangeMode::Selection, 28, 100000, 100000},
        {"the 24 h. cut counts from the start", {100, 0}, RangeMode::Hours24, 26, 93600, 85060},
    };
    for (const EndCase& c : cases)
        EXPECT_DOUBLE_EQ(processing::effectiveEnd(c.range, c.mode, c.hours, c.duration),
                         c.expectedEnd)
            << c.name;
}

TEST(ProcessingRange, ModeChoiceSelectionAndGauge) {
    EXPECT_EQ(processing::defaultRangeMode(24), RangeMode::Hours24);
    EXPECT_EQ(processing::defaultRangeMode(28), RangeMode::Hours24);
    EXPECT_EQ(processing::defaultRangeMode(29), RangeMode::Hours48);
    EXPECT_FALSE(processing::allows48Hours(24));
    EXPECT_TRUE(processing::allows48Hours(25));

    const Range selection = processing::defaultSelection(3600.0);
    EXPECT_DOUBLE_EQ(selection.start, 1.0);
    EXPECT_DOUBLE_EQ(selection.end, 3599.0);

    EXPECT_EQ(processing::progressPercent(65.5, {10, 110}), 55);  // truncated
    EXPECT_EQ(processing::progressPercent(130, {10, 110}), 100);  // last block past the end
    EXPECT_EQ(processing::progressPercent(5, {10, 110}), 0);
    EXPECT_EQ(processing::progressPercent(5, {10, 10}), 100);  // empty range
}

TEST(ProcessingRun, PacemakerCapableRecorders) {
    EXPECT_FALSE(TProcessingRun::isPacemakerCapable(""));
    EXPECT_FALSE(TProcessingRun::isPacemakerCapable("2.9"));
    EXPECT_TRUE(TProcessingRun::isPacemakerCapable("3"));
    EXPECT_TRUE(TProcessingRun::isPacemakerCapable("4.1"));
    EXPECT_TRUE(TProcessingRun::isPacemakerCapable("A"));  // any character from '3' on
}

// --- runs over recordings ---

class CancelAt : public IProcessingRunObserver {
public:
    explicit CancelAt(int percent) : limit(percent) {}
    void detectionProgress(TProcessingRun* run, int percent) override {
        EXPECT_GE(percent, last);
        last = percent;
        ++steps;
        if (percent >= limit) run->cancel();
    }
    int limit;
    int last = 0;
    int steps = 0;
};

class StageLog : public IBeatClassificatorObserver {
public:
    void classificationProgress(TBeatClassificator*, const char* stage, double) override {
        if (stages.empty() || stages.back() != stage) stages.emplace_back(stage);
    }
    std::vector<std::string> stages;
};

SynthOptions mixedRhythm() {
    SynthOptions o;
    o.duration_s = 600.0;
    o.channels = 3;
    o.ventricularEvery = 9;
    o.pacedEvery = 5;
    o.noise = 1.0;
    return o;
}

TEST(ProcessingRun, NormalVentricularAndPacedBeatsGetTheirTypes) {
    SyntheticStudy s(mixedRhythm(), "3.0");
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    StageLog log;
    run.addClassificationObserver(&log);
    EXPECT_TRUE(run.run({0, 0}, RangeMode::Hours24));
    EXPECT_FALSE(run.isBuilt());
    // "labeling" is told only from the tenth class on.
    ASSERT_GE(log.stages.size(), 2u);
    EXPECT_EQ(log.stages[0], "merge");
    EXPECT_EQ(log.stages[1], "classes");

    // Most beats of each kind lie in classes of their type.
    const auto majority = [](const std::map<int, int>& counts, int type) {
        int total = 0;
        for (const auto& [t, n] : counts) total += n;
        const auto found = counts.find(type);
        return found != counts.end() && found->second * 10 >= total * 9;
    };
    EXPECT_TRUE(majority(s.typesOf(SynthBeatKind::Normal), 0));
    EXPECT_TRUE(majority(s.typesOf(SynthBeatKind::Ventricular), 1));
    EXPECT_TRUE(majority(s.typesOf(SynthBeatKind::Paced), 4));

    // The largest class is the dominant normal one.
    const TBeatClass* largest = nullptr;
    for (TBeatClass* c = s.classification->getFirstClass(); c != nullptr;
         c = s.classification->getNextClass())
        if (largest == nullptr || c->getBeatCount() > largest->getBeatCount()) largest = c;
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->getType(), 0);
}

// Whoever runs the run, the beats are built and classified inside the
// gathering it was built with, once, over the study's beat list.
TEST(ProcessingRun, ClassifiesInsideItsRewriteGathering) {
    SynthOptions o;
    o.duration_s = 120.0;
    SyntheticStudy s(o);
    int gatherings = 0;
    TBeatList* gathered = nullptr;
    int classesBefore = -1;
    int classesAfter = -1;
    TProcessingRun run(s.study, TProcessingParameters{},
                       [&](TBeatList& beats, const std::function<void()>& classify) {
                           ++gatherings;
                           gathered = &beats;
                           classesBefore = s.classification->getClassCount();
                           classify();
                           classesAfter = s.classification->getClassCount();
                       });
    EXPECT_TRUE(run.run({0, 0}, RangeMode::Hours24));
    EXPECT_EQ(gatherings, 1);
    EXPECT_EQ(gathered, &s.beats);
    EXPECT_EQ(classesBefore, 0);
    EXPECT_GT(classesAfter, 0);
    EXPECT_EQ(classesAfter, s.classification->getClassCount());
}

TEST(ProcessingRun, CancelStopsDetectionClassifiesWhatWasFoundAndFreesTheEngine) {
    SynthOptions o;
    o.sampleRate = 100;  // resampled, so the run builds a signal of its own
    o.duration_s = 600.0;
    o.ventricularEvery = 7;
    SyntheticStudy s(o);
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    CancelAt observer(30);
    run.addObserver(&observer);
    EXPECT_FALSE(run.run({0, 0}, RangeMode::Hours24));
    EXPECT_TRUE(run.isCancelled());
    EXPECT_FALSE(run.isBuilt());
    EXPECT_GE(observer.last, 30);
    EXPECT_LT(observer.last, 50);

    // Only the first part was detected, and its beats were classified.
    TBeat last;
    ASSERT_TRUE(s.beats.getLastBeat(last));
    EXPECT_LT(last.time, 0.5 * o.duration_s);
    EXPECT_GT(s.classification->getClassCount(), 0);
    EXPECT_GT(s.classification->countBeats(""), 0);
    EXPECT_EQ(s.classification->getSaveCount(), 1);
    // The study keeps the span covered: up to where detection stopped.
    EXPECT_EQ(s.study.processedSpan.start, 0.0);
    EXPECT_NEAR(s.study.processedSpan.end, run.getRange().end * observer.last / 100.0, 30.0);
    EXPECT_GE(s.study.processedSpan.end, last.time);
    EXPECT_DOUBLE_EQ(s.study.processedSpan.recorded, o.duration_s);
}

TEST(ProcessingRun, AnUnfinishedRunFreesTheEngineWhenDestroyed) {
    SynthOptions o;
    o.sampleRate = 100;
    o.channels = 2;
    o.duration_s = 120.0;
    MemorySignal recording(100, 2);
    {
        SyntheticStudy s(o);
        MemoryBeatList beats(&recording);
        MemoryBeatClassification classification(&recording, &beats);
        THolterStudy study;
        study.signal = &recording;
        study.beats = &beats;
        study.classification = &classification;
        std::vector<signed char> frames(2 * 100 * 60);
        s.ecg.renderFrames(0, 100 * 60, frames.data());
        recording.appendSamples(frames.data(), static_cast<int>(frames.size()));

        TProcessingRun run(study, TProcessingParameters{}, {});
        run.start({0, 0}, RangeMode::Hours24);
        ASSERT_TRUE(run.isBuilt());
        run.step();
        run.step();
    }
    // The resampled signal left the recording: it may grow again.
    std::vector<signed char> more(2 * 4096, 0);
    recording.appendSamples(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(recording.getLiveBlockCount(), static_cast<int>(recording.getLoadedBlockCount()));
}

// Whatever part of the recording it covers, at whatever rate and however it
// ends, a run puts every beat it finds in exactly one class: an ordinary
// one, the unclassified one (a beat without RR) or the deleted beats' one.
// A class file that leaves a beat in no class is then no class file of
// this beat file.
TEST(ProcessingRun, EveryBeatFoundIsInExactlyOneClass) {
    const struct {
        const char* name;
        Range range;
        RangeMode mode;
        int cancelAt;  // percent; past 100: never
        int rate;
    } cases[] = {
        {"whole recording", {0, 0}, RangeMode::Hours24, 101, 250},
        {"selection", {60.0, 150.0}, RangeMode::Selection, 101, 250},
        {"cancelled", {0, 0}, RangeMode::Hours24, 40, 250},
        {"resampled", {0, 0}, RangeMode::Hours24, 101, 100},
    };
    for (const auto& c : cases) {
        SynthOptions o = mixedRhythm();
        o.duration_s = 300.0;
        o.sampleRate = c.rate;
        SyntheticStudy s(o, "3.0");
        TProcessingRun run(s.study, TProcessingParameters{}, {});
        CancelAt cancel(c.cancelAt);
        run.addObserver(&cancel);
        run.run(c.range, c.mode);
        ASSERT_GT(s.beats.getCount(), 0) << c.name;
        std::vector<int> classesOf(static_cast<std::size_t>(s.beats.getCount()));
        const auto count = [&](const TBeatClass& beatClass) {
            for (const int id : beatClass.getBeatIds()) {
                ASSERT_GE(id, 0) << c.name;
                ASSERT_LT(id, s.beats.getCount()) << c.name;
                ++classesOf[static_cast<std::size_t>(id)];
            }
        };
        count(*s.classification->getDeletedClass());
        count(*s.classification->getUnclassifiedClass());
        for (TBeatClass* k = s.classification->getFirstClass(); k != nullptr;
             k = s.classification->getNextClass())
            count(*k);
        EXPECT_EQ(std::count(classesOf.begin(), classesOf.end(), 1), s.beats.getCount()) << c.name;
    }
}

TEST(ProcessingRun, SelectionRangeLimitsTheBeats) {
    SynthOptions o;
    o.duration_s = 300.0;
    SyntheticStudy s(o);
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    EXPECT_TRUE(run.run({60.0, 120.0}, RangeMode::Selection));
    EXPECT_EQ(s.study.processedSpan, (THolterStudy::ProcessedSpan{60.0, 120.0, 300.0}));
    ASSERT_GT(s.beats.getCount(), 0);
    TBeat beat;
    for (int i = 0; i < s.beats.getCount(); ++i) {
        s.beats.getBeat(i, beat);
        EXPECT_GE(beat.getChannelValue(0, TBeat::FIDUCIAL), 59.0);
        EXPECT_LE(beat.getChannelValue(0, TBeat::FIDUCIAL), 121.0);
    }
}

// The last beat, a second before the end of a final partial block, is found
// at the recording's rate and through the resampled signal; the recording
// serves its tail only while the engine exists.
TEST(ProcessingRun, TheFinalPartialBlockIsDetected) {
    for (const int rate : {250, 100}) {
        SynthOptions o;
        o.sampleRate = rate;
        o.channels = 2;
        o.duration_s = 3 * 4096 / 250.0 + 6.0;
        for (int k = 0; 0.4 + 0.8 * k <= o.duration_s - 1.0; ++k)
            o.explicitBeats.push_back({0, 0.4 + 0.8 * k, SynthBeatKind::Normal});
        SyntheticStudy s(o);
        TProcessingRun run(s.study, TProcessingParameters{}, {});
        run.start({0, 0}, RangeMode::Hours24);
        while (run.isDetecting()) run.step();
        EXPECT_TRUE(run.finish());
        ASSERT_EQ(s.beats.getCount(), static_cast<int>(s.ecg.getBeats().size())) << rate;
        TBeat last;
        s.beats.getBeat(s.beats.getCount() - 1, last);
        EXPECT_NEAR(last.getChannelValue(0, TBeat::FIDUCIAL), s.ecg.getBeats().back().time_s, 0.02)
            << rate;
    }
}

TEST(ProcessingRun, AStudyWithoutItsPartsIsRefused) {
    THolterStudy study;
    EXPECT_THROW(TProcessingRun(study, TProcessingParameters{}, {}), EFormError);
}

}  // namespace

/*
 * Checks the study as a container and coordinator: its empty state, the register of analyses, a
 * run of analyze, the observer list and the length calculations. Analyses and observers are added
 * as plain pointers, so each test keeps them alive itself. analyze passes the beats to the
 * registered analyses, then raises resultsUpToDate and tells the observers; an exception on the
 * way prevents both. The doubles below write to a shared log, which makes the order of calls
 * visible.
 */
#include "model/THolterStudy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/IHolterAnalyzerObserver.h"
#include "model/IHolterStudyObserver.h"
#include "model/THolterAnalysis.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "tests/support/BeatSequence.h"

namespace {

using ::testing::ElementsAre;

// Writes every call into a shared log as "<name>.<call>".
class StudyLoggingAnalysis : public THolterAnalysis {
public:
    // The log is held by reference, so several analyses can write to one list, which must outlive
    // them.
    StudyLoggingAnalysis(std::string name, std::vector<std::string>& log, bool throws = false)
        : name(std::move(name)), log(log), throws(throws) {}
    void begin() override { log.push_back(name + ".begin"); }
    void processBeat(const TBeat&) override {
        // Thrown before the beat is counted, in the middle of a run: begin may have been logged,
        // end has not.
        if (throws) throw std::runtime_error("analysis failed");
        ++beatsSeen;
    }
    void end() override { log.push_back(name + ".end"); }
    int beatsSeen = 0;

private:
    std::string name;
    std::vector<std::string>& log;
    bool throws;
};

class CountingObserver : public IHolterStudyObserver {
public:
    // Without a log the observer just counts; with one it also records its place in the order of
    // calls.
    explicit CountingObserver(std::vector<std::string>* log = nullptr, std::string name = "")
        : log(log), name(std::move(name)) {}
    void beatsChanged(THolterStudy*) override { record("beats"); }
    void resultsChanged(THolterStudy*) override { record("results"); }
    int beats = 0;
    int results = 0;

private:
    // Turning the text into a std::string makes == compare characters; on two char pointers it
    // would compare addresses.
    void record(const char* what) {
        (std::string(what) == "beats" ? beats : results)++;
        if (log) log->push_back(name + "." + what);
    }
    std::vector<std::string>* log;
    std::string name;
};

class ProgressLog : public IHolterAnalyzerObserver {
public:
    void analysisStarted(int total) override {
        calls.push_back("started " + std::to_string(total));
    }
    void analysisProgress(int done) override {
        calls.push_back("progress " + std::to_string(done));
    }
    void analysisFinished() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

// A signal that only has a length; nothing to read.
class LengthOnlySignal : public TSignal {
public:
    LengthOnlySignal(int rate, long long samples) {
        setFormat(1, rate, 8, 8);
        setSampleCount(samples);
    }
    // The blocks are released here because a base class destructor could no longer reach the
    // freeBlock of this class.
    ~LengthOnlySignal() override { freeAllBlocks(); }
    int getSample(int, int) override { return 0; }
    void readSamples(int, int, int count, double* out) override {
        std::fill(out, out + count, 0.0);
    }

protected:
    void* loadBlock(int, int) override { return nullptr; }
    void freeBlock(void*) override {}
};

}  // namespace

TEST(THolterStudy, NewStudyIsEmptyAndUpToDate) {
    THolterStudy study;
    EXPECT_EQ(study.id, 0);
    EXPECT_EQ(study.status, THolterStudy::NEW_STUDY);
    // Fourteen zeros, the same width as a real date and time such as 20240131235959, stand for
    // "not set".
    EXPECT_EQ(study.studyDateTime, "00000000000000");
    EXPECT_EQ(study.recordingDateTime, "00000000000000");
    EXPECT_EQ(study.signal, nullptr);
    EXPECT_EQ(study.beats, nullptr);
    EXPECT_EQ(study.classification, nullptr);
    EXPECT_EQ(study.events, nullptr);
    EXPECT_EQ(study.reportData, nullptr);
    EXPECT_EQ(study.editedResults, nullptr);
    EXPECT_TRUE(study.resultsUpToDate);
    // Both lengths must cope with the missing signal and beat list and answer 0.
    EXPECT_EQ(study.recordingHours(), 0);
    EXPECT_EQ(study.beatHours(), 0);
}

TEST(THolterStudy, DuplicateAnalysisNameThrowsAndKeepsTheFirst) {
    std::vector<std::string> log;
    StudyLoggingAnalysis first("PVC", log), second("PVC", log);
    THolterStudy study;
    study.addAnalysis("PVC", &first);
    // Written as try and catch because the message text is compared too; FAIL covers the case that
    // nothing is thrown.
    try {
        study.addAnalysis("PVC", &second);
        FAIL() << "no exception";
    } catch (const EHolterError& e) {
        EXPECT_STREQ(
            e.what(),
            "THolterStudy::addAnalysis : ya existe un análisis registrado con el mismo nombre");
    }
    EXPECT_EQ(study.getAnalysis("PVC"), &first);
}

TEST(THolterStudy, LookupIsExactAndNeverInserts) {
    std::vector<std::string> log;
    StudyLoggingAnalysis pvc("PVC", log);
    THolterStudy study;
    study.addAnalysis("PVC", &pvc);
    EXPECT_EQ(study.getAnalysis("pvc"), nullptr);
    EXPECT_EQ(study.getAnalysis("ST"), nullptr);
    // A map's operator[] would insert an entry for each of the two unknown names and leave a size
    // of 3.
    EXPECT_EQ(study.analyses.size(), 1u);
}

class StudyAnalyze : public ::testing::Test {
protected:
    StudyAnalyze() {
        // Five beats of which X is deleted, so analyses see four; the unclassified U is among
        // them.
        sequence.add("N N X N U");
        study.beats = &sequence.beats();
        study.classification = &sequence.classification();
        study.addObserver(&observer);
    }
    BeatSequence sequence;
    THolterStudy study;
    CountingObserver observer;
    std::vector<std::string> log;
};

TEST_F(StudyAnalyze, RunsAnalysesInByteOrderOfTheirNames) {
    // Registered in a mixed order on purpose, so the sorted result cannot come from the order of
    // registration.
    const std::vector<std::string> names{"HEART_RATE", "PVC",       "PSVC",  "ST",
                                         "BIGEMINY",   "TRIGEMINY", "PAUSE", "ARRHYTHMIA",
                                         "PR",         "HRV",       "QT"};
    // This vector owns the analyses and has to live until analyze has returned.
    std::vector<std::unique_ptr<StudyLoggingAnalysis>> analyses;
    for (const auto& name : names) {
        analyses.push_back(std::make_unique<StudyLoggingAnalysis>(name, log));
        study.addAnalysis(name, analyses.back().get());
    }
    study.analyze(nullptr);
    std::vector<std::string> begins;
    // Keeps the begin entries and cuts off the six characters of the suffix, so the names alone
    // are compared: HEART_RATE comes before HRV, and PR before PSVC and PVC.
    for (const auto& entry : log)
        if (entry.ends_with(".begin")) begins.push_back(entry.substr(0, entry.size() - 6));
    EXPECT_THAT(begins, ElementsAre("ARRHYTHMIA", "BIGEMINY", "HEART_RATE", "HRV", "PAUSE", "PR",
                                    "PSVC", "PVC", "QT", "ST", "TRIGEMINY"));
    for (const auto& analysis : analyses)
        EXPECT_EQ(analysis->beatsSeen, 4);  // the deleted beat is not passed on
}

TEST_F(StudyAnalyze, SetsTheFlagAndTellsEveryObserverOnce) {
    // A new study starts with the flag raised, so it is lowered first; otherwise the check would
    // pass without analyze doing anything.
    study.resultsUpToDate = false;
    ProgressLog progress;
    study.analyze(&progress);
    EXPECT_TRUE(study.resultsUpToDate);
    EXPECT_EQ(observer.results, 1);
    EXPECT_EQ(observer.beats, 0);
    // The deleted beat is in no ordinary class and not in the total.
    EXPECT_THAT(progress.calls, ElementsAre("started 4", "finished"));
}

TEST_F(StudyAnalyze, WithoutAnalysesStillRunsAndNotifies) {
    study.resultsUpToDate = false;
    study.analyze(nullptr);
    EXPECT_TRUE(study.resultsUpToDate);
    EXPECT_EQ(observer.results, 1);
}

TEST_F(StudyAnalyze, FailingAnalysisLeavesTheFlagAndTellsNobody) {
    StudyLoggingAnalysis failing("PVC", log, true);
    study.addAnalysis("PVC", &failing);
    study.resultsUpToDate = false;
    // The exception reaches the caller unchanged. The flag must stay down, since the results are
    // incomplete.
    EXPECT_THROW(study.analyze(nullptr), std::runtime_error);
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_EQ(observer.results, 0);
}

TEST(THolterStudyAnalyzeWithoutParts, RefusesAStudyWithoutClassification) {
    THolterStudy study;
    EXPECT_THROW(study.analyze(nullptr), EFormError);
}

TEST(THolterStudyObservers, CalledInOrderOfRegistrationAndOncePerRegistration) {
    std::vector<std::string> log;
    CountingObserver a(&log, "a"), b(&log, "b"), c(&log, "c");
    THolterStudy study;
    // The first observer is registered twice and called at both of its places, first and last.
    study.addObserver(&a);
    study.addObserver(&b);
    study.addObserver(&c);
    study.addObserver(&a);
    study.notifyChanged();
    EXPECT_THAT(log, ElementsAre("a.beats", "b.beats", "c.beats", "a.beats"));
}

TEST(THolterStudyObservers, RemovedObserverIsNoLongerCalled) {
    CountingObserver a, b;
    THolterStudy study;
    study.addObserver(&a);
    study.addObserver(&b);
    study.addObserver(&a);
    // One call takes out both registrations of the observer, not just the first.
    study.removeObserver(&a);
    study.notifyAnalyzed();
    EXPECT_EQ(a.results, 0);
    EXPECT_EQ(b.results, 1);
}

namespace {
// Removes itself and another observer while it is being notified.
class RemovingObserver : public CountingObserver {
public:
    RemovingObserver(THolterStudy& study, IHolterStudyObserver* other)
        : study(study), other(other) {}
    // Counts first and removes afterwards, so the call itself is still recorded.
    void beatsChanged(THolterStudy* s) override {
        CountingObserver::beatsChanged(s);
        study.removeObserver(this);
        study.removeObserver(other);
    }
    THolterStudy& study;
    IHolterStudyObserver* other;
};
}  // namespace

// The observers stand at positions 0 to 3, and the one at 1 removes itself and the one at 2. A
// loop by index would go on at 2 and miss the last, which has moved to 1; a loop over a mere copy
// of the list would still call the removed one. Neither may happen.
TEST(THolterStudyObservers, NotificationSurvivesRemovalDuringIt) {
    THolterStudy study;
    CountingObserver before, removed, after;
    RemovingObserver remover(study, &removed);
    study.addObserver(&before);
    study.addObserver(&remover);
    study.addObserver(&removed);
    study.addObserver(&after);
    study.notifyChanged();
    EXPECT_EQ(before.beats, 1);
    EXPECT_EQ(remover.beats, 1);
    EXPECT_EQ(removed.beats, 0);
    EXPECT_EQ(after.beats, 1);
    study.notifyChanged();
    EXPECT_EQ(remover.beats, 1);
    EXPECT_EQ(after.beats, 2);
}

TEST(THolterStudyObservers, SetModifiedClearsTheFlagAndReportsChangedBeatsOnly) {
    CountingObserver observer;
    THolterStudy study;
    study.addObserver(&observer);
    study.setModified();
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_EQ(observer.beats, 1);
    EXPECT_EQ(observer.results, 0);
}

TEST(THolterStudyHours, RecordingHoursRoundUp) {
    // At 250 samples per second an hour has 900,000 samples, so 21,600,000 are exactly 24 hours
    // and one more sample starts the 25th. A single sample already counts as an hour, no samples
    // as none.
    const struct {
        int rate;
        long long samples;
        int hours;
    } cases[] = {
        {250, 0, 0}, {250, 1, 1}, {250, 21'600'000, 24}, {250, 21'600'001, 25}, {100, 360'000, 1},
    };
    for (const auto& c : cases) {
        LengthOnlySignal signal(c.rate, c.samples);
        THolterStudy study;
        study.signal = &signal;
        EXPECT_EQ(study.recordingHours(), c.hours) << c.samples << " samples at " << c.rate;
    }
}

// A study processed before spans were kept is checked against the span a run
// over the whole recording with the processing dialog's first choice covers:
// "24 hs." stops at 84,960 s on a recording over 24 hours (up to 28), "48
// hs." above. A kept span is taken as it is.
TEST(THolterStudyHours, TheSpanToCheckIsTheKeptOneOrTheDialogsFirstChoice) {
    // 86,400 s is not over 24 hours and is covered whole, but 86,640 s is cut to 84,960. At 29
    // hours the longer choice applies and covers everything, while 50 hours stop at 172,800 s. The
    // last case keeps its own end of 1200 although the recording is as long as in the third.
    const struct {
        long long seconds;
        THolterStudy::ProcessedSpan kept;
        double end;
    } cases[] = {
        {1800, {}, 1800.0},
        {86400, {}, 86400.0},
        {24 * 3600 + 4 * 60, {}, 84960.0},
        {29 * 3600, {}, 29 * 3600.0},
        {50 * 3600, {}, 172800.0},
        {24 * 3600 + 4 * 60, {600.0, 1200.0, 86640.0}, 1200.0},
    };
    for (const auto& c : cases) {
        LengthOnlySignal signal(250, c.seconds * 250);
        THolterStudy study;
        study.signal = &signal;
        study.processedSpan = c.kept;
        const THolterStudy::ProcessedSpan span = study.spanToCheck();
        EXPECT_DOUBLE_EQ(span.end, c.end) << c.seconds;
        EXPECT_DOUBLE_EQ(span.start, c.kept.start) << c.seconds;
        EXPECT_DOUBLE_EQ(span.recorded, c.kept.recorded) << c.seconds;
    }
}

TEST(THolterStudyHours, BeatHoursFollowTheLastBeatThroughSinglePrecision) {
    // Around 86,400 a float moves in steps of 1/128 s, about 0.0078. 86400.001 therefore rounds
    // down to exactly 24 hours, while 86400.004 lies just past half a step, becomes 86400.0078 and
    // starts the 25th hour.
    const struct {
        double lastTime;
        int hours;
    } cases[] = {
        {0.5, 1}, {3600.0, 1}, {3600.5, 2}, {86400.001, 24}, {86400.004, 25},
    };
    for (const auto& c : cases) {
        MemoryBeatList list;
        TBeat beat;
        // This first beat keeps its default time; the hours must come from the second one, the
        // last in the list.
        list.addBeat(beat);
        beat.time = c.lastTime;
        list.addBeat(beat);
        THolterStudy study;
        study.beats = &list;
        EXPECT_EQ(study.beatHours(), c.hours) << c.lastTime;
    }
}

TEST(THolterStudyHours, EmptyBeatListGivesZero) {
    MemoryBeatList list;
    THolterStudy study;
    // The list exists but has no last beat to read, and the answer is 0, not the 1 that a beat at
    // 0.5 s gives.
    study.beats = &list;
    EXPECT_EQ(study.beatHours(), 0);
}

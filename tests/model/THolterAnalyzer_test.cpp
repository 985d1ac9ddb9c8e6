/*
 * Checks the order in which THolterAnalyzer drives its analyses and observers over a classified
 * beat list. Recording builds the beats and their classes, and AnalyzerRun wires two logging
 * analyses and two logging observers to one analyzer. They all write to one shared log, so a test
 * can compare the whole sequence of calls. Besides the full run through analyze, the last test
 * drives the analyzer by hand with attach, processBeat and detach.
 */
#include "model/THolterAnalyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/IHolterAnalyzerObserver.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/THolterAnalysis.h"
#include "platform/Errors.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"

namespace {

// A recording of `classIds.size()` beats one second apart: class id > 0 puts
// the beat in that class, 0 leaves it unclassified, -1 marks it deleted.
struct Recording {
    // The comma expression in the initializer installs the test labels before the classification
    // is constructed, then passes nullptr as its first argument.
    explicit Recording(const std::vector<int>& classIds)
        : classification((useTestTypeLabels(), nullptr), &list) {
        for (std::size_t i = 0; i < classIds.size(); ++i) {
            TBeat beat;
            beat.time = static_cast<double>(i);
            // A beat meant for a class is stored with class 0 first; the class takes it in below
            // by its index, once it is in the list.
            beat.classId = classIds[i] < 0 ? -1 : 0;
            list.addBeat(beat);
            if (classIds[i] > 0) {
                // Classes are created when their id first turns up, and later beats with the same
                // id reuse them.
                TBeatClass* target = classification.getClass(classIds[i]);
                if (target == nullptr) target = classification.createClass(classIds[i]);
                target->addBeat(static_cast<int>(i));
            }
        }
    }
    // Declared before the classification, which receives its address: members are constructed in
    // this order and destroyed in reverse.
    MemoryBeatList list;
    MemoryBeatClassification classification;
};

using Log = std::vector<std::string>;

class LoggingAnalysis : public THolterAnalysis {
public:
    LoggingAnalysis(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void begin() override {
        // The suffix records whether the classification was already in place when begin ran, so
        // the log proves that it is set beforehand.
        log.push_back(name + ".begin" + (classification != nullptr ? "+classification" : ""));
    }
    void processBeat(const TBeat& beat) override {
        // Throws before logging, so the failing beat leaves no line for this analysis.
        if (beat.id == throwAtBeat) throw EHolterError(name + " failed");
        log.push_back(name + ".beat" + std::to_string(beat.id));
    }
    void end() override { log.push_back(name + ".end"); }

    // No beat in a list has index -1, so by default nothing is thrown.
    int throwAtBeat = -1;

private:
    std::string name;
    Log& log;
};

class LoggingObserver : public IHolterAnalyzerObserver {
public:
    LoggingObserver(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void analysisStarted(int total) override {
        log.push_back(name + ".started" + std::to_string(total));
    }
    void analysisProgress(int done) override {
        log.push_back(name + ".progress" + std::to_string(done));
        // Kept apart from the log as well, so the progress test can compare plain numbers.
        progress.push_back(done);
    }
    void analysisFinished() override { log.push_back(name + ".finished"); }

    std::vector<int> progress;

private:
    std::string name;
    Log& log;
};

// The log must stay the first member, because the four objects after it bind to it in their
// initializers. The analyzer holds pointers to those members, so a copy of this struct would still
// point into the source object.
struct AnalyzerRun {
    Log log;
    LoggingAnalysis a{"A", log};
    LoggingAnalysis b{"B", log};
    LoggingObserver first{"O1", log};
    LoggingObserver second{"O2", log};
    THolterAnalyzer analyzer;

    // The order of registration is the order of the calls expected in the logs: A before B, O1
    // before O2.
    AnalyzerRun() {
        analyzer.addAnalysis(&a);
        analyzer.addAnalysis(&b);
        analyzer.addObserver(&first);
        analyzer.addObserver(&second);
    }
};

TEST(THolterAnalyzer, BeginsThenStartsThenFeedsCountedBeatsThenEndsThenFinishes) {
    Recording recording({1, -1, 2, 0});  // beat 3 is unclassified: run, not in the total
    AnalyzerRun run;
    // The list has four beats. Beat 1 is deleted and skipped, and beats 0, 2 and 3 are run, yet
    // the announced total is 2 because it counts only beats held in classes. Each beat goes to
    // both analyses before the next one is read.
    run.analyzer.analyze(&recording.classification);
    const Log expected = {"A.begin+classification",
                          "B.begin+classification",
                          "O1.started2",
                          "O2.started2",
                          "A.beat0",
                          "B.beat0",
                          "A.beat2",
                          "B.beat2",
                          "A.beat3",
                          "B.beat3",
                          "A.end",
                          "B.end",
                          "O1.finished",
                          "O2.finished"};
    EXPECT_EQ(run.log, expected);
    // The analysis still refers to the classification after the run, so its owner must keep it
    // alive as long as the analysis may use it.
    EXPECT_EQ(run.a.getClassification(), &recording.classification);
}

TEST(THolterAnalyzer, EmptyListAndMissingClassificationStillBeginAndEnd) {
    Recording empty({});
    for (TBeatClassification* classification :
         {static_cast<TBeatClassification*>(&empty.classification),
          static_cast<TBeatClassification*>(nullptr)}) {
        AnalyzerRun run;
        run.analyzer.analyze(classification);
        // Without a classification the analyses still begin and end, and the observers get a total
        // of 0; only the suffix is missing.
        const std::string begin = classification != nullptr ? ".begin+classification" : ".begin";
        const Log expected = {"A" + begin, "B" + begin, "O1.started0", "O2.started0",
                              "A.end",     "B.end",     "O1.finished", "O2.finished"};
        EXPECT_EQ(run.log, expected);
    }
}

// Progress goes out after every 1000th counted beat; deleted beats are
// neither processed nor counted.
struct ProgressCase {
    int counted;
    int deletedEvery;  // every n-th beat is a deleted one in addition; 0 none
    std::vector<int> expected;
};

TEST(THolterAnalyzer, ProgressEveryThousandCountedBeats) {
    // The rows with deleted beats would expose counting by list position. For 1999 counted beats,
    // a deleted one before every second makes 2999 in the list, so positions would also reach
    // 2000, but only 1000 is expected. A remainder below a thousand is not reported.
    const std::vector<ProgressCase> cases = {
        {999, 0, {}},      {1000, 0, {1000}}, {2500, 0, {1000, 2000}}, {2500, 3, {1000, 2000}},
        {1999, 2, {1000}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.counted) + " counted, deleted every " +
                     std::to_string(c.deletedEvery));
        std::vector<int> classIds;
        for (int i = 0; i < c.counted; ++i) {
            // The deleted beat is added in front of the counted one, so the number of counted
            // beats stays as given.
            if (c.deletedEvery > 0 && i % c.deletedEvery == 0) classIds.push_back(-1);
            classIds.push_back(1);
        }
        Recording recording(classIds);
        AnalyzerRun run;
        run.analyzer.analyze(&recording.classification);
        EXPECT_EQ(run.first.progress, c.expected);
        EXPECT_EQ(run.second.progress, c.expected);
    }
}

TEST(THolterAnalyzer, AnalysisExceptionsPassThroughAndStopTheRun) {
    Recording recording({1, 1, 1});
    AnalyzerRun run;
    // A has already had beat 1 when B throws on it. After that neither end nor analysisFinished is
    // called, so observers must not count on a closing call when analyze throws.
    run.b.throwAtBeat = 1;
    EXPECT_THROW(run.analyzer.analyze(&recording.classification), EHolterError);
    const Log expected = {"A.begin+classification",
                          "B.begin+classification",
                          "O1.started3",
                          "O2.started3",
                          "A.beat0",
                          "B.beat0",
                          "A.beat1"};
    EXPECT_EQ(run.log, expected);
}

TEST(THolterAnalyzer, DrivenFromOutsideEveryBeatReachesEveryAnalysis) {
    Recording recording({});
    AnalyzerRun run;
    // attach runs begin on both analyses and detach runs end. No observer appears in the expected
    // log, so progress is not reported in this mode.
    run.analyzer.attach(&recording.classification);
    // analyze skips deleted beats itself, but processBeat passes on whatever it gets, even this
    // one, which is in no list. A caller that wants them left out must filter first.
    TBeat deleted(5, nullptr);
    deleted.counted = false;
    run.analyzer.processBeat(deleted);
    run.analyzer.detach();
    const Log expected = {
        "A.begin+classification", "B.begin+classification", "A.beat5", "B.beat5", "A.end", "B.end"};
    EXPECT_EQ(run.log, expected);
}

}  // namespace

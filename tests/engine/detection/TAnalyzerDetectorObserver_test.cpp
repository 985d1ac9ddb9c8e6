/*
 * Passes two beats by hand through the observer, between attach and detach of the analyzer, and
 * checks that an added analysis receives both in order, including the one whose counted flag is
 * false.
 */
#include "engine/detection/TAnalyzerDetectorObserver.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/TBeat.h"
#include "model/THolterAnalysis.h"
#include "model/THolterAnalyzer.h"

namespace {

struct Collecting : THolterAnalysis {
    std::vector<int> ids;
    void begin() override {}
    // Keeps ids in order of arrival, so a lost, repeated or swapped beat changes the vector.
    void processBeat(const TBeat& beat) override { ids.push_back(beat.id); }
    void end() override {}
};

TEST(TAnalyzerDetectorObserver, HandsEveryDetectedBeatToTheAnalyses) {
    Collecting analysis;
    THolterAnalyzer analyzer;
    analyzer.addAnalysis(&analysis);
    TAnalyzerDetectorObserver observer(&analyzer);
    analyzer.attach(nullptr);
    TBeat counted(0, nullptr);
    TBeat notCounted(1, nullptr);
    notCounted.counted = false;
    observer.beatDetected(nullptr, counted);
    observer.beatDetected(nullptr, notCounted);
    analyzer.detach();
    EXPECT_EQ(analysis.ids, (std::vector<int>{0, 1}));
}

}  // namespace

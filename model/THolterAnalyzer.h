#pragma once

#include <vector>

class IHolterAnalyzerObserver;
class TBeat;
class TBeatClassification;
class TBeatList;
class THolterAnalysis;

// Runs a set of analyses over the beats of one classification in one pass, in
// beat order, and reports progress. Owns neither the analyses nor the
// observers; both must outlive the run. Lives for one run.
//
// Besides analyze(), the run can be driven from outside (a beat producer
// feeding beats as it finds them): attach(), processBeat() for each beat,
// detach(). That mode tests no beat flag and reports no progress.
class THolterAnalyzer {
public:
    THolterAnalyzer() = default;
    THolterAnalyzer(const THolterAnalyzer&) = delete;
    THolterAnalyzer& operator=(const THolterAnalyzer&) = delete;
    virtual ~THolterAnalyzer() = default;

    // Appended; the run visits analyses and observers in the order added.
    void addAnalysis(THolterAnalysis* analysis);
    void addObserver(IHolterAnalyzerObserver* observer);

    // One run over the classification's beat list: every analysis gets the
    // classification and begin(); then observers get analysisStarted with
    // countBeats(""); every counted beat goes to every analysis, with
    // analysisProgress after each 1000th; then every analysis's end() and
    // observers' analysisFinished. Beats not counted are neither passed on
    // nor counted. Exceptions of analyses and observers pass through. A null
    // classification (or one without a beat list) runs as one without beats.
    void analyze(TBeatClassification* classification);

    // Sets the classification of every analysis and calls its begin().
    void attach(TBeatClassification* classification);
    // Calls end() of every analysis.
    void detach();
    // Hands one beat to every analysis.
    void processBeat(const TBeat& beat);

private:
    void processBeats(const TBeatList& beatList);
    void notifyStarted(int total);
    void notifyProgress(int done);
    void notifyFinished();

    std::vector<THolterAnalysis*> analyses;
    std::vector<IHolterAnalyzerObserver*> observers;
};

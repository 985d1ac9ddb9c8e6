#include "model/THolterAnalyzer.h"

#include "model/IHolterAnalyzerObserver.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterAnalysis.h"

namespace {

constexpr int progressStep = 1000;

}  // namespace

void THolterAnalyzer::addAnalysis(THolterAnalysis* analysis) { analyses.push_back(analysis); }

void THolterAnalyzer::addObserver(IHolterAnalyzerObserver* observer) {
    observers.push_back(observer);
}

// Every analysis begins before the observers hear of the run, so an observer
// that reads results at analysisStarted sees them already emptied.
void THolterAnalyzer::analyze(TBeatClassification* classification) {
    // A study without a classification runs as one without beats: every
    // analysis still begins and ends, so its results are emptied.
    const int total = classification != nullptr ? classification->countBeats("") : 0;
    attach(classification);
    notifyStarted(total);
    if (classification != nullptr && classification->getBeatList() != nullptr) {
        processBeats(*classification->getBeatList());
    }
    detach();
    notifyFinished();
}

void THolterAnalyzer::processBeats(const TBeatList& beatList) {
    TBeat beat;
    int done = 0;
    for (bool more = beatList.getFirstBeat(beat); more;
         more = beatList.getNextBeat(beat.id, beat)) {
        if (!beat.counted) {
            continue;
        }
        processBeat(beat);
        ++done;
        if (done % progressStep == 0) {
            notifyProgress(done);
        }
    }
}

void THolterAnalyzer::attach(TBeatClassification* classification) {
    for (THolterAnalysis* analysis : analyses) {
        analysis->setClassification(classification);
        analysis->begin();
    }
}

void THolterAnalyzer::detach() {
    for (THolterAnalysis* analysis : analyses) {
        analysis->end();
    }
}

void THolterAnalyzer::processBeat(const TBeat& beat) {
    for (THolterAnalysis* analysis : analyses) {
        analysis->processBeat(beat);
    }
}

void THolterAnalyzer::notifyStarted(int total) {
    for (IHolterAnalyzerObserver* observer : observers) {
        observer->analysisStarted(total);
    }
}

void THolterAnalyzer::notifyProgress(int done) {
    for (IHolterAnalyzerObserver* observer : observers) {
        observer->analysisProgress(done);
    }
}

void THolterAnalyzer::notifyFinished() {
    for (IHolterAnalyzerObserver* observer : observers) {
        observer->analysisFinished();
    }
}

/*
 * Compares the RR of each beat with the limit and turns a longer one into a count, an hourly count
 * and an event; nothing but the results is carried between beats.
 */
#include "engine/analyses/TPauseAnalysis.h"

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"

using namespace analysis_support;

TPauseAnalysis::TPauseAnalysis(double pauseInterval) : pauseInterval(pauseInterval) {
    addResult("PAUSE_COUNT", &pauseCount);
    addResult("PAUSE_COUNT_PER_HOUR", &pauseCountPerHour);
    addResult("PAUSE_EVENTS", &pauseEvents);
}

void TPauseAnalysis::begin() {
    pauseCount.value = 0.0;
    pauseCountPerHour.setup(kHourInterval, hours);
    pauseEvents.events.clear();
}

void TPauseAnalysis::processBeat(const TBeat& beat) {
    double rr = beat.getValue(TBeat::RR);
    // The negated test also drops an RR that is not a number.
    if (!(rr > pauseInterval)) return;
    pauseCount.value += 1.0;
    pauseCountPerHour.add(beat.time, 1.0);
    double fiducial = beat.getChannelValue(0, TBeat::FIDUCIAL);
    // A fiducial at 100.0 s with an RR of 3.0 s gives an event from 97.0 s.
    appendEvent(pauseEvents, fiducial - rr, rr, rr);
}

// Every pause is complete when the beat that ends it arrives.
void TPauseAnalysis::end() {}

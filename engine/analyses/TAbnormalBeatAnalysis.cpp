/*
 * Sorts unbroken stretches of one beat type by length and counts them. begin must run before the
 * first beat, because it sizes the hourly and per-minute trends from hours and zeroes the
 * sequence. processBeat then either lengthens the open sequence or closes it; only the beat totals
 * are booked at once, everything else waits for the closing beat, when the length is final.
 * sequenceLength and sequenceStart carry the open sequence between beats, and a length of 0 means
 * none is open.
 */
#include "engine/analyses/TAbnormalBeatAnalysis.h"

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"

using namespace analysis_support;

TAbnormalBeatAnalysis::TAbnormalBeatAnalysis(int beatType) : beatType(beatType) {
    addResult("TOTAL_COUNT", &totalCount);
    addResult("PAIR_COUNT", &pairCount);
    addResult("TRIPLET_COUNT", &tripletCount);
    addResult("RUN_COUNT", &runCount);
    addResult("MAX_RUN", &maxRun);
    addResult("TOTAL_COUNT_PER_HOUR", &totalCountPerHour);
    addResult("PAIR_COUNT_PER_HOUR", &pairCountPerHour);
    addResult("TRIPLET_COUNT_PER_HOUR", &tripletCountPerHour);
    addResult("RUN_COUNT_PER_HOUR", &runCountPerHour);
    addResult("EVENTS_PER_MINUTE", &eventsPerMinute);
    addResult("PAIR_EVENTS", &pairEvents);
    addResult("TRIPLET_EVENTS", &tripletEvents);
    addResult("RUN_EVENTS", &runEvents);
}

void TAbnormalBeatAnalysis::begin() {
    for (TValue* count : {&totalCount, &pairCount, &tripletCount, &runCount}) count->value = 0.0;
    setEvent(maxRun, 0.0, 0.0, 0.0);
    for (TCountGroupTrend* perHour :
         {&totalCountPerHour, &pairCountPerHour, &tripletCountPerHour, &runCountPerHour})
        perHour->setup(kHourInterval, hours);
    eventsPerMinute.setup(kMinuteInterval, hours * kMinutesPerHour);
    for (TEventList* list : {&pairEvents, &tripletEvents, &runEvents}) list->events.clear();
    sequenceLength = 0;
}

void TAbnormalBeatAnalysis::processBeat(const TBeat& beat) {
    if (analysis_support::beatType(classification, beat) == beatType)
        extendSequence(beat.time);
    else
        closeSequence(beat.time);
}

// Each beat is booked in the hour of its own time, but a pair, triplet or run in the hour of its
// first beat, so a pair straddling an hour boundary adds a beat to both hours and a pair to the
// first.
void TAbnormalBeatAnalysis::extendSequence(double time) {
    if (++sequenceLength == 1) sequenceStart = time;
    totalCount.value += 1.0;
    totalCountPerHour.add(time, 1.0);
}

void TAbnormalBeatAnalysis::closeSequence(double time) {
    if (sequenceLength == 2) {
        pairCount.value += 1.0;
        pairCountPerHour.add(sequenceStart, 1.0);
        appendEvent(pairEvents, sequenceStart, time - sequenceStart, 2.0);
    } else if (sequenceLength == 3) {
        tripletCount.value += 1.0;
        tripletCountPerHour.add(sequenceStart, 1.0);
        appendEvent(tripletEvents, sequenceStart, time - sequenceStart, 3.0);
    } else if (sequenceLength >= 4) {
        closeRun(time);
    }
    // Singles count here too: one event per closed sequence, whatever its length.
    if (sequenceLength >= 1) eventsPerMinute.add(sequenceStart, 1.0);
    sequenceLength = 0;
}

// Of runs of equal length the first stays the longest.
void TAbnormalBeatAnalysis::closeRun(double time) {
    runCount.value += 1.0;
    runCountPerHour.add(sequenceStart, 1.0);
    if (sequenceLength > maxRun.value)
        setEvent(maxRun, sequenceStart, time - sequenceStart, sequenceLength);
    appendEvent(runEvents, sequenceStart, time - sequenceStart, sequenceLength);
}

// An open sequence is not closed by the end of the run.
void TAbnormalBeatAnalysis::end() {}

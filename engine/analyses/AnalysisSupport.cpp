/*
 * Resolves a beat's class to its type code and fills events; appendEvent builds on setEvent, which
 * leaves an event's other members as they were.
 */
#include "engine/analyses/AnalysisSupport.h"

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TEventList.h"
#include "model/TEvento.h"

namespace analysis_support {

int beatType(TBeatClassification* classification, const TBeat& beat) {
    // Tested before the lookup, so an id of 0 or below never reaches the classification and a null
    // one is not dereferenced.
    if (beat.classId <= 0 || classification == nullptr) return -1;
    const TBeatClass* beatClass = classification->getClass(beat.classId);
    return beatClass != nullptr ? beatClass->getType() : -1;
}

void setEvent(TEvento& event, double start, double duration, double value) {
    event.start = start;
    event.duration = duration;
    event.value = value;
}

void appendEvent(TEventList& list, double start, double duration, double value) {
    TEvento event(0, "");
    setEvent(event, start, duration, value);
    list.events.push_back(event);
}

}  // namespace analysis_support

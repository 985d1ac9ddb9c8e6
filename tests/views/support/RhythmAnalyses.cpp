/*
 * Hands tests the result objects of six analyses by name, so they can be filled without running
 * the analyses.
 */
#include "views/support/RhythmAnalyses.h"

#include <stdexcept>

#include "model/THolterStudy.h"

// The study receives pointers to members, so this object must outlive its use of them.
void RhythmAnalyses::registerIn(THolterStudy& study) {
    for (const char* name : {"PVC", "PSVC", "BIGEMINY", "TRIGEMINY", "PAUSE", "ARRHYTHMIA"})
        study.addAnalysis(name, &byName(name));
}

THolterAnalysis& RhythmAnalyses::byName(std::string_view name) {
    if (name == "PVC") return pvc;
    if (name == "PSVC") return psvc;
    if (name == "BIGEMINY") return bigeminy;
    if (name == "TRIGEMINY") return trigeminy;
    if (name == "PAUSE") return pause;
    if (name == "ARRHYTHMIA") return rhythm;
    throw std::invalid_argument("no rhythm analysis of that name");
}

// The result must already exist as a TEventList, because the pointer is dereferenced at once.
TEventList& RhythmAnalyses::events(std::string_view analysis, std::string_view result) {
    return *byName(analysis).getResultAs<TEventList>(result);
}

TValue& RhythmAnalyses::count(std::string_view analysis, std::string_view result) {
    return *byName(analysis).getResultAs<TValue>(result);
}

// Fields not set here keep the constructor's values.
TEvento RhythmAnalyses::event(double start, double duration, double value) {
    TEvento event(0, "");
    event.start = start;
    event.duration = duration;
    event.value = value;
    return event;
}

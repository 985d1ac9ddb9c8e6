#pragma once

#include <string_view>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TEventList.h"
#include "model/TValue.h"

class THolterStudy;

// The six rhythm analyses the arrhythmia page reads, never run: tests fill
// their results by hand. Pause interval 1.5 s, limits 60 and 120 bpm.
struct RhythmAnalyses {
    // Registers the six under their names.
    void registerIn(THolterStudy& study);

    TEventList& events(std::string_view analysis, std::string_view result);
    TValue& count(std::string_view analysis, std::string_view result);
    // An event with a start, duration and value, as the analyses write them.
    static TEvento event(double start, double duration, double value);

    TAbnormalBeatAnalysis pvc{1};
    TAbnormalBeatAnalysis psvc{3};
    TBigeminyAnalysis bigeminy;
    TTrigeminyAnalysis trigeminy;
    TPauseAnalysis pause{1.5};
    TArrhythmiaAnalysis rhythm{60, 120};

private:
    THolterAnalysis& byName(std::string_view name);
};

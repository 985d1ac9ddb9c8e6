#pragma once

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/TValue.h"

// "PVC" (beat type 1) and "PSVC" (beat type 3): counts the beats whose class
// has the type and groups consecutive ones into singles, pairs, triplets and
// runs (four or more). A sequence closes on the first beat of any other kind;
// its events run from its first beat to that closing beat. A sequence still
// open after the last beat adds only to the beat totals.
class TAbnormalBeatAnalysis : public THolterAnalysis {
public:
    explicit TAbnormalBeatAnalysis(int beatType);

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    void extendSequence(double time);
    void closeSequence(double time);
    void closeRun(double time);

    int beatType;
    int sequenceLength = 0;
    double sequenceStart = 0.0;

    TValue totalCount{0, ""};
    TValue pairCount{0, ""};
    TValue tripletCount{0, ""};
    TValue runCount{0, ""};
    TEvento maxRun{0, ""};
    TCountGroupTrend totalCountPerHour{0, ""};
    TCountGroupTrend pairCountPerHour{0, ""};
    TCountGroupTrend tripletCountPerHour{0, ""};
    TCountGroupTrend runCountPerHour{0, ""};
    TCountGroupTrend eventsPerMinute{0, ""};
    TEventList pairEvents{0, ""};
    TEventList tripletEvents{0, ""};
    TEventList runEvents{0, ""};
};

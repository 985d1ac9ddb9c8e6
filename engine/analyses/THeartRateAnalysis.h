#pragma once

#include "model/TAvgGroupTrend.h"
#include "model/TCountGroupTrend.h"
#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TTrend.h"
#include "model/TValue.h"

// "HEART_RATE": beat counts, the RR listing, and the heart rate as upper
// medians per 30 s, whose mean, minimum and maximum (overall and per hour)
// are statistics of those medians, not of single beats. Every beat handed
// over counts, whatever its class. Rates in bpm, times and RR in seconds.
class THeartRateAnalysis : public THolterAnalysis {
public:
    THeartRateAnalysis();

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    void addMedian(double time, double bpm);

    TMedianGroupTrend bpmTrend{0, ""};
    TValue avgBpm{0, ""};
    TEvento minBpm{0, ""};
    TEvento maxBpm{0, ""};
    TAvgGroupTrend avgBpmPerHour{0, ""};
    TMinGroupTrend minBpmPerHour{0, ""};
    TMaxGroupTrend maxBpmPerHour{0, ""};
    TTrend rrTrend{0, ""};
    TMedianGroupTrend rrAvgTrend{0, ""};
    TValue totalBeatCount{0, ""};
    TCountGroupTrend beatCountPerHour{0, ""};
};

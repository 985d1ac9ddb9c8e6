/*
 * Adds the QT of each normal beat to per-channel sums and minute trends, using the one RR of the
 * beat to correct every channel. begin sizes the trends from hours and zeroes the sums, so it must
 * run before the first beat. The averages are brought up to date at each beat, which leaves end
 * nothing to do.
 */
#include "engine/analyses/TQTAnalysis.h"

#include <cmath>

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"

using namespace analysis_support;

TQTAnalysis::TQTAnalysis() {
    addResult("QTINTERVAL_AVG", &qtIntervalAvg);
    addResult("QT_TREND", &qtTrend);
    addResult("QTC_TREND", &qtcTrend);
    addResult("RR_TREND", &rrTrend);
}

void TQTAnalysis::begin() {
    unsigned minutes = hours * kMinutesPerHour;
    // The sum and count arrays have four entries, so kMaxChannels must not exceed 4.
    for (int c = 0; c < TBeat::kMaxChannels; ++c) {
        qtIntervalAvg.channels[c]->value = 0.0;
        qtSum[c] = 0.0;
        qtCount[c] = 0;
        qtTrend.channels[c]->setup(kMinuteInterval, minutes);
        qtcTrend.channels[c]->setup(kMinuteInterval, minutes);
    }
    rrTrend.setup(kMinuteInterval, minutes);
}

void TQTAnalysis::processBeat(const TBeat& beat) {
    if (beatType(classification, beat) != TBeatClassification::NORMAL) return;
    double rr = beat.getValue(TBeat::RR);
    for (int c = 0; c < TBeat::kMaxChannels; ++c) {
        if (beat.hasChannelValue(c, TBeat::QT_INTERVAL))
            addQT(c, beat.time, beat.getChannelValue(c, TBeat::QT_INTERVAL), rr);
    }
    if (rr > 0.0) rrTrend.add(beat.time, rr);
}

void TQTAnalysis::addQT(int channel, double time, double qt, double rr) {
    qtSum[channel] += qt;
    qtCount[channel] += 1;
    qtIntervalAvg.channels[channel]->value = qtSum[channel] / qtCount[channel];
    qtTrend.channels[channel]->add(time, qt);
    // A QT of 0.40 s at an RR of 0.64 s gives 0.40 / 0.8 = 0.50 s.
    if (rr > 0.0) qtcTrend.channels[channel]->add(time, qt * (1.0 / std::sqrt(rr)));
}

void TQTAnalysis::end() {}

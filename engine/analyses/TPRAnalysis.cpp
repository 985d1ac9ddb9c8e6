/*
 * Copies each beat's PR interval, channel by channel, into a plain trend and a per-minute one,
 * both prepared in begin.
 */
#include "engine/analyses/TPRAnalysis.h"

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"

using namespace analysis_support;

TPRAnalysis::TPRAnalysis() {
    addResult("PR_TREND", &prTrend);
    addResult("PR_TREND_PER_MINUTE", &prTrendPerMinute);
}

void TPRAnalysis::begin() {
    for (int c = 0; c < TBeat::kMaxChannels; ++c) {
        // Every channel slot is reset, whatever the recording uses, because processBeat loops over
        // the same range.
        prTrend.channels[c]->clear();
        prTrendPerMinute.channels[c]->setup(kMinuteInterval, hours * kMinutesPerHour);
    }
}

// hasChannelValue is false beyond the channels of the beat's signal.
void TPRAnalysis::processBeat(const TBeat& beat) {
    for (int c = 0; c < TBeat::kMaxChannels; ++c) {
        if (!beat.hasChannelValue(c, TBeat::PR_INTERVAL)) continue;
        double pr = beat.getChannelValue(c, TBeat::PR_INTERVAL);
        prTrend.channels[c]->add(beat.time, pr);
        prTrendPerMinute.channels[c]->add(beat.time, pr);
    }
}

void TPRAnalysis::end() {}

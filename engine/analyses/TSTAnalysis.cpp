/*
 * Works in two stages: while beats arrive, their ST levels are scaled to millimetres and averaged
 * per channel, and only end turns the finished minute means into events and extremes. begin must
 * run first, because it sizes the trends and sets the channel factors that processBeat multiplies
 * by. The minute trend links the stages: addLevel fills it and judgeMinutes reads it back.
 */
#include "engine/analyses/TSTAnalysis.h"

#include <algorithm>

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"
#include "model/TChannel.h"
#include "model/TSignal.h"

using namespace analysis_support;

namespace {
// One amplitude unit of the signal is drawn as 10 mm.
constexpr double kMillimetresPerUnit = 10.0;
}  // namespace

TSTAnalysis::TSTAnalysis(double depressionLimit, double elevationLimit)
    : depressionLimit(depressionLimit), elevationLimit(elevationLimit) {
    addResult("STLEVEL_AVG", &stLevelAvg);
    addResult("STLEVEL_TREND", &stLevelTrend);
    addResult("STLEVEL_PER_MINUTE", &stLevelPerMinute);
    addResult("STLEVEL_PER_HOUR", &stLevelPerHour);
    addResult("EVENT_COUNT", &eventCount);
    addResult("EVENT_COUNT_PER_HOUR", &eventCountPerHour);
    addResult("MAX_ELEVATION", &maxElevation);
    addResult("MAX_DEPRESSION", &maxDepression);
    addResult("MAX_ELEVATION_PER_HOUR", &maxElevationPerHour);
    addResult("MAX_DEPRESSION_PER_HOUR", &maxDepressionPerHour);
}

void TSTAnalysis::begin() {
    for (int c = 0; c < kChannels; ++c) resetChannel(c);
    const TSignal* signal = classification != nullptr ? classification->getSignal() : nullptr;
    // The loop body may use signal unchecked, since the count is 0 when there is none. A channel
    // scale of 0.005 gives a factor of 0.05, so a level of 30 units becomes 1.5 mm.
    for (int c = 0; c < signalChannelCount(); ++c) {
        if (const TChannel* channel = signal->getChannel(c))
            channelFactor[c] = channel->getScale() * kMillimetresPerUnit;
    }
}

// Sets the factor back to 1.0, so it has to run before begin applies the channel scales; a channel
// the signal lacks keeps that 1.0.
void TSTAnalysis::resetChannel(int c) {
    stLevelAvg.channels[c]->value = 0.0;
    eventCount.channels[c]->value = 0.0;
    stLevelTrend.channels[c]->clear();
    stLevelPerMinute.channels[c]->setup(kMinuteInterval, hours * kMinutesPerHour);
    stLevelPerHour.channels[c]->setup(kHourInterval, hours);
    eventCountPerHour.channels[c]->setup(kHourInterval, hours);
    maxElevationPerHour.channels[c]->setup(kHourInterval, hours);
    maxDepressionPerHour.channels[c]->setup(kHourInterval, hours);
    setEvent(*maxElevation.channels[c], 0.0, 0.0, 0.0);
    setEvent(*maxDepression.channels[c], 0.0, 0.0, 0.0);
    stSum[c] = 0.0;
    stCount[c] = 0;
    channelFactor[c] = 1.0;
}

// Ventricular beats are left out; unclassified ones are used.
void TSTAnalysis::processBeat(const TBeat& beat) {
    if (beatType(classification, beat) == TBeatClassification::VENTRICULAR) return;
    for (int c = 0; c < kChannels; ++c) {
        if (beat.hasChannelValue(c, TBeat::ST_LEVEL))
            addLevel(c, beat.time, beat.getChannelValue(c, TBeat::ST_LEVEL) * channelFactor[c]);
    }
}

void TSTAnalysis::addLevel(int c, double time, double level) {
    stSum[c] += level;
    stCount[c] += 1;
    stLevelAvg.channels[c]->value = stSum[c] / stCount[c];
    stLevelTrend.channels[c]->add(time, level);
    stLevelPerMinute.channels[c]->add(time, level);
    stLevelPerHour.channels[c]->add(time, level);
}

// Minute means are judged here because a later beat of the same minute could still move them.
// Channels the signal lacks are not judged and keep zero counts and extremes.
void TSTAnalysis::end() {
    for (int c = 0; c < signalChannelCount(); ++c) judgeMinutes(c);
}

// The extremes are cleared again here but the event counts are not, so a second call without begin
// would count the same minutes twice.
void TSTAnalysis::judgeMinutes(int c) {
    setEvent(*maxElevation.channels[c], 0.0, 0.0, 0.0);
    setEvent(*maxDepression.channels[c], 0.0, 0.0, 0.0);
    const TAvgGroupTrend& minutes = *stLevelPerMinute.channels[c];
    for (int j = 0; j < minutes.getCount(); ++j)
        judgeMinute(c, minutes.getTime(j), minutes.getValue(j));
}

// Strict comparisons: a mean exactly at a limit is no event, and the earliest
// of equal extremes stays.
void TSTAnalysis::judgeMinute(int c, double time, double mean) {
    // With both limits at 1.0 mm, a mean of -1.2 counts as an event minute, while -1.0 and 1.0 do
    // not.
    if (mean > elevationLimit || mean < -depressionLimit) {
        eventCount.channels[c]->value += 1.0;
        eventCountPerHour.channels[c]->add(time, 1.0);
    }
    // The extremes take in every nonzero mean, even one within the limits, so a channel can show a
    // largest elevation and still have no events.
    if (mean > 0.0) {
        maxElevationPerHour.channels[c]->add(time, mean);
        if (mean > maxElevation.channels[c]->value)
            setEvent(*maxElevation.channels[c], time, 0.0, mean);
    } else if (mean < 0.0) {
        // Depressions are stored as positive depths, so the larger value is the deeper one: a mean
        // of -1.2 is kept as 1.2.
        maxDepressionPerHour.channels[c]->add(time, -mean);
        if (-mean > maxDepression.channels[c]->value)
            setEvent(*maxDepression.channels[c], time, 0.0, -mean);
    }
}

// Capped at kChannels because the per-channel arrays have no more entries than that.
int TSTAnalysis::signalChannelCount() const {
    const TSignal* signal = classification != nullptr ? classification->getSignal() : nullptr;
    return signal != nullptr ? std::min(signal->getChannelCount(), kChannels) : 0;
}

/*
 * Collects counts, RR values and half-minute heart-rate medians beat by beat, then condenses the
 * medians once the beats are over. begin must run first, as it empties the results and sizes the
 * grouped trends from hours. The average, the extremes and their hourly trends keep their reset
 * state until end walks bpmTrend and passes each non-zero median to addMedian.
 */
#include "engine/analyses/THeartRateAnalysis.h"

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"

using namespace analysis_support;

THeartRateAnalysis::THeartRateAnalysis() {
    addResult("BPM_TREND", &bpmTrend);
    addResult("AVG_BPM", &avgBpm);
    addResult("MIN_BPM", &minBpm);
    addResult("MAX_BPM", &maxBpm);
    addResult("AVG_BPM_PER_HOUR", &avgBpmPerHour);
    addResult("MIN_BPM_PER_HOUR", &minBpmPerHour);
    addResult("MAX_BPM_PER_HOUR", &maxBpmPerHour);
    addResult("RR_TREND", &rrTrend);
    addResult("RR_AVG_TREND", &rrAvgTrend);
    addResult("TOTAL_BEAT_COUNT", &totalBeatCount);
    addResult("BEAT_COUNT_PER_HOUR", &beatCountPerHour);
}

void THeartRateAnalysis::begin() {
    bpmTrend.setup(kHalfMinuteInterval, hours * kHalfMinutesPerHour);
    rrAvgTrend.setup(kHalfMinuteInterval, hours * kHalfMinutesPerHour);
    avgBpm.value = 0.0;
    // A value of 0.0 marks an extreme as not yet set; addMedian relies on it.
    setEvent(minBpm, 0.0, 0.0, 0.0);
    setEvent(maxBpm, 0.0, 0.0, 0.0);
    avgBpmPerHour.setup(kHourInterval, hours);
    minBpmPerHour.setup(kHourInterval, hours);
    maxBpmPerHour.setup(kHourInterval, hours);
    rrTrend.clear();
    totalBeatCount.value = 0.0;
    beatCountPerHour.setup(kHourInterval, hours);
}

void THeartRateAnalysis::processBeat(const TBeat& beat) {
    // Values are taken as stored: an invalidated RR (0.0) is still listed.
    totalBeatCount.value += 1.0;
    beatCountPerHour.add(beat.time, 1.0);
    rrTrend.add(beat.time, beat.getValue(TBeat::RR));
    rrAvgTrend.add(beat.time, beat.getValue(TBeat::REFERENCE_RR));
    if (beat.getValue(TBeat::HEART_RATE) > 0.0)
        bpmTrend.add(beat.time, beat.getValue(TBeat::HEART_RATE));
}

void THeartRateAnalysis::end() {
    int n = 0;
    double sum = 0.0;
    for (int i = 0; i < bpmTrend.getCount(); ++i) {
        double v = bpmTrend.getValue(i);
        // A zero median counts as no data, so it lowers neither the mean nor the minimum.
        if (v == 0.0) continue;
        ++n;
        sum += v;
        addMedian(bpmTrend.getTime(i), v);
    }
    avgBpm.value = n >= 1 ? sum / n : 0.0;
}

// Strict comparisons keep the earliest of equal extremes.
void THeartRateAnalysis::addMedian(double time, double bpm) {
    // The first median sets both extremes, since begin left them at 0.0. With 70, 62 and 80 the
    // minimum ends at 62 and the maximum at 80.
    if (maxBpm.value == 0.0 || bpm > maxBpm.value) setEvent(maxBpm, time, 0.0, bpm);
    if (minBpm.value == 0.0 || bpm < minBpm.value) setEvent(minBpm, time, 0.0, bpm);
    avgBpmPerHour.add(time, bpm);
    minBpmPerHour.add(time, bpm);
    maxBpmPerHour.add(time, bpm);
}

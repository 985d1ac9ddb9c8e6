/*
 * Keeps a running average beat per channel and reads the ST level and slope from it at three
 * caliper offsets, each counted from the same alignment index. initCalipers resets the offsets and
 * fills the average for a first picture; moveCaliper adjusts them; measure adds the beat before
 * reading, so the values written depend on the beats that came before.
 */
#include "engine/detection/TManualSTMeasure.h"

#include <algorithm>

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

TManualSTMeasure::TManualSTMeasure(TSignal& signal, TBeatClassification* classification)
    : signal(signal),
      averager(&signal, classification, kWindow_s),
      channelCount(std::min(signal.getChannelCount(), TBeatAverager::kMaxChannels)) {}

TSTCalipers TManualSTMeasure::defaultCalipers(const TSignal& signal) {
    return {signal.secondsToSamples(-0.1), signal.secondsToSamples(0.1),
            signal.secondsToSamples(0.18)};
}

double TManualSTMeasure::level(const VectorPropio& average, int alignment,
                               const TSTCalipers& calipers, bool relativeToJ) {
    const int point = relativeToJ ? calipers.j : calipers.st;
    return average[alignment + point] - average[alignment + calipers.iso];
}

void TManualSTMeasure::initCalipers(const TBeatList& beats) {
    channelCalipers.fill(defaultCalipers(signal));
    averager.clear();
    TBeat beat;
    if (!beats.getFirstBeat(beat)) return;
    const double first = beat.time;
    do {
        // The minute is counted from the first beat: with that beat at 5 s, beats before 65 s are
        // taken.
        if (beat.time - first >= kFirstPicture_s) break;
        if (beat.counted) averager.addBeat(beat);
    } while (beats.getNextBeat(beat.id, beat));
}

bool TManualSTMeasure::moveCaliper(int channel, Caliper caliper, int delta) {
    if (channel < 0 || channel >= channelCount) return false;
    TSTCalipers& c = channelCalipers[static_cast<std::size_t>(channel)];
    int& offset = caliper == Caliper::Iso ? c.iso : (caliper == Caliper::J ? c.j : c.st);
    const int position = getAlignmentIndex() + offset + delta;
    // The test is on the position in the averaged beat, not on the offset: with alignment 100 and
    // length 200, moving 45 by 60 gives 205 and is refused.
    if (position < 0 || position >= getBeatLength()) return false;
    offset += delta;
    return true;
}

const TSTCalipers& TManualSTMeasure::calipers(int channel) const {
    return channelCalipers[static_cast<std::size_t>(std::clamp(channel, 0, channelCount - 1))];
}

void TManualSTMeasure::measure(TBeat& beat) {
    averager.addBeat(beat);
    const int a = getAlignmentIndex();
    for (int c = 0; c < channelCount; ++c) {
        const VectorPropio avg = averager.getAverageBeat(c);
        const TSTCalipers& k = channelCalipers[static_cast<std::size_t>(c)];
        beat.setChannelValue(c, TBeat::ST_LEVEL, level(avg, a, k, relativeToJ));
        // With J at or past ST no slope is written, and the beat keeps the value it had.
        if (k.j >= k.st) continue;
        const double rise = avg[a + k.st] - avg[a + k.j];
        beat.setChannelValue(c, TBeat::ST_SLOPE, rise > 0.0 ? 1.0 : (rise < 0.0 ? -1.0 : 0.0));
    }
}

/*
 * Follows the heart rate from beat to beat as a small state machine with at most one episode open.
 * processBeat extends the open episode, or closes it and lets the same beat open the next.
 * closeEpisode writes the results of the kind that state selects, then returns to NONE. begin must
 * come first, because it sizes the hourly trends and drops an episode left open by an earlier run.
 */
#include "engine/analyses/TArrhythmiaAnalysis.h"

#include <algorithm>

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"

using namespace analysis_support;

namespace {
constexpr double kMinimumEpisode = 5.0;  // s
}

TArrhythmiaAnalysis::TArrhythmiaAnalysis(int bradycardiaLimit, int tachycardiaLimit)
    : bradycardiaLimit(bradycardiaLimit), tachycardiaLimit(tachycardiaLimit) {
    addResult("BRADY_EVENTS", &brady.events);
    addResult("TACHY_EVENTS", &tachy.events);
    addResult("BRADY_COUNT", &brady.count);
    addResult("TACHY_COUNT", &tachy.count);
    addResult("BRADY_COUNT_PER_HOUR", &brady.countPerHour);
    addResult("TACHY_COUNT_PER_HOUR", &tachy.countPerHour);
    addResult("BRADY_BEAT_COUNT_PER_HOUR", &brady.beatCountPerHour);
    addResult("TACHY_BEAT_COUNT_PER_HOUR", &tachy.beatCountPerHour);
}

void TArrhythmiaAnalysis::begin() {
    for (Episodes* kind : {&brady, &tachy}) {
        kind->events.events.clear();
        kind->count.value = 0.0;
        kind->countPerHour.setup(kHourInterval, hours);
        kind->beatCountPerHour.setup(kHourInterval, hours);
    }
    state = NONE;
    episodeBeatCount = 0;
    extremeRate = 0.0;
}

// The stored rate is used whether or not its flag is set.
void TArrhythmiaAnalysis::processBeat(const TBeat& beat) {
    double rate = beat.getValue(TBeat::HEART_RATE);
    if (state != NONE) {
        if (continuesEpisode(rate)) {
            ++episodeBeatCount;
            extremeRate =
                state == BRADYCARDIA ? std::min(extremeRate, rate) : std::max(extremeRate, rate);
            return;
        }
        closeEpisode(beat.time);
    }
    // Reached with nothing open, or right after a close. With limits 50 and 100, rates 45, 44, 110
    // end the bradycardia at the third beat and open a tachycardia there.
    if (rate > 0.0) openEpisode(beat.time, rate);
}

bool TArrhythmiaAnalysis::continuesEpisode(double rate) const {
    // Without this test a rate of 0 would lie below the bradycardia limit and prolong the episode.
    // The negated form also ends it on NaN.
    if (!(rate > 0.0)) return false;
    return state == BRADYCARDIA ? rate < bradycardiaLimit : rate > tachycardiaLimit;
}

// An episode from 100.0 s closed at 104.9 s is dropped, one closed at 105.0 s is recorded; the
// state is reset either way. openEpisodes reads state, so it must be called before the reset.
void TArrhythmiaAnalysis::closeEpisode(double time) {
    double duration = time - episodeStart;
    if (duration >= kMinimumEpisode) {
        Episodes& kind = openEpisodes();
        appendEvent(kind.events, episodeStart, duration, extremeRate);
        kind.count.value += 1.0;
        kind.countPerHour.add(time, 1.0);
        kind.beatCountPerHour.add(time, episodeBeatCount);
    }
    state = NONE;
    episodeBeatCount = 0;
    extremeRate = 0.0;
}

void TArrhythmiaAnalysis::openEpisode(double time, double rate) {
    // Tachycardia is tested first, so it wins when the limits overlap and a rate meets both.
    if (rate > tachycardiaLimit)
        state = TACHYCARDIA;
    else if (rate < bradycardiaLimit)
        state = BRADYCARDIA;
    else
        return;
    episodeBeatCount = 1;
    episodeStart = time;
    extremeRate = rate;
}

// Meaningful only while an episode is open, as NONE would also select tachy.
TArrhythmiaAnalysis::Episodes& TArrhythmiaAnalysis::openEpisodes() {
    return state == BRADYCARDIA ? brady : tachy;
}

// An episode still open is not recorded.
void TArrhythmiaAnalysis::end() {}

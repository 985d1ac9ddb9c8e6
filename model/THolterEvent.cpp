/*
 * Builds event records and works out the part to draw by clamping both ends to the recording's
 * length, read afresh at each call.
 */
#include "model/THolterEvent.h"

#include <algorithm>

#include "model/TSignal.h"

namespace {

// The recording's length in seconds; nothing to clamp to without samples.
bool recordingLength(const TSignal* owner, double& seconds) {
    if (owner == nullptr || owner->getSampleCount() <= 0) return false;
    seconds = owner->getDuration();
    return true;
}

}  // namespace

THolterEvent::THolterEvent(int number, TSignal* owner) : number(number), owner(owner) {}

void THolterEvent::setText(const char* newText) { text = newText ? newText : ""; }

double THolterEvent::drawnStart() const {
    double seconds = 0.0;
    return recordingLength(owner, seconds) ? std::clamp(start, 0.0, seconds) : start;
}

double THolterEvent::drawnDuration() const {
    double seconds = 0.0;
    if (!recordingLength(owner, seconds)) return duration;
    // Start 95 and duration 10 in a 100 s recording give 100 - 95 = 5; a start of 120 gives 100 -
    // 100 = 0.
    return std::clamp(start + duration, 0.0, seconds) - drawnStart();
}

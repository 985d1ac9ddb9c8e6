/*
 * Walks a beat list over a time window, handing the callback one reused beat object that each step
 * overwrites.
 */
#include "components/BeatWalk.h"

#include "model/TBeatList.h"

void visitBeats(const TBeatList& list, double from, double to,
                const std::function<void(const TBeat&)>& visit) {
    TBeat beat;
    if (!list.findBeatAt(from, beat) && !list.findFirstAfter(from, beat)) return;
    do {
        if (!(beat.time < to)) return;
        visit(beat);
    } while (list.getNextBeat(beat.id, beat));
}

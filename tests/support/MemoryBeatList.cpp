/*
 * Keeps beats in a vector where the index is the identity: deleting only marks a beat, so indexes
 * never shift.
 */
#include "tests/support/MemoryBeatList.h"

bool MemoryBeatList::getBeat(int index, TBeat& beat) const {
    // Counted before the range check, so failed reads count too.
    ++reads;
    if (!inRange(index)) return false;
    beat = beats[index];
    beat.setIdAndSignal(index, signal);
    beat.counted = beat.classId >= 0;
    return true;
}

int MemoryBeatList::addBeat(const TBeat& beat) {
    beats.push_back(beat);
    return getCount() - 1;
}

void MemoryBeatList::setBeat(const TBeat& beat) {
    if (inRange(beat.id)) beats[beat.id] = beat;
}

void MemoryBeatList::deleteBeat(int index) {
    if (inRange(index)) beats[index].classId = -1;
}

void MemoryBeatList::undeleteBeat(int index) {
    // The former class is not restored.
    if (inRange(index)) beats[index].classId = 0;
}

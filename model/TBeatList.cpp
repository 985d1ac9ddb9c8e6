/*
 * Finds beats by stepping and by bisection, built on the implementation's getCount and getBeat.
 * Time searches halve the index range and so rely on ascending beat times; searches for counted
 * beats read neighbours one at a time. The caller's beat is the work buffer throughout, so its
 * content may change even when a search fails.
 */
#include "model/TBeatList.h"

#include <climits>

// The INT_MAX test avoids signed overflow; index -1 gives beat 0.
bool TBeatList::getNextBeat(int index, TBeat& beat) const {
    return index < INT_MAX && getBeat(index + 1, beat);
}

bool TBeatList::getPreviousBeat(int index, TBeat& beat) const {
    return index > INT_MIN && getBeat(index - 1, beat);
}

bool TBeatList::getFirstBeat(TBeat& beat) const { return getBeat(0, beat); }

bool TBeatList::getLastBeat(TBeat& beat) const { return getBeat(getCount() - 1, beat); }

// lo + (hi - lo) / 2 is (lo + hi) / 2 for the non-negative bounds used here,
// without the overflow of the plain sum.
bool TBeatList::findBeatAt(double t, TBeat& beat) const {
    int lo = 0;
    int hi = getCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        getBeat(mid, beat);
        if (t < beat.time)
            hi = mid - 1;
        else if (t >= beat.time + beat.duration)
            lo = mid + 1;
        else
            return true;
    }
    return false;
}

bool TBeatList::findFirstAfter(double t, TBeat& beat) const {
    int lo = 0;
    int hi = getCount() - 1;
    // hi stays a candidate, hence hi = mid. Times 1, 2, 3 with t = 2: mid 1 gives lo = 2, the loop
    // ends and beat 2 is tested below.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        getBeat(mid, beat);
        if (t < beat.time)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Only an empty list arrives here with lo 0 and hi -1.
    if (lo != hi) return false;
    getBeat(lo, beat);
    return t < beat.time;
}

bool TBeatList::findLastBefore(double t, TBeat& beat) const {
    int lo = 0;
    int hi = getCount() - 1;
    while (lo < hi) {
        // Rounds up: with lo = 0 and hi = 1, a mid rounded down to 0 would let lo = mid repeat for
        // ever.
        const int mid = lo + (hi - lo + 1) / 2;
        getBeat(mid, beat);
        if (t <= beat.time)
            hi = mid - 1;
        else
            lo = mid;
    }
    if (lo != hi) return false;
    getBeat(lo, beat);
    return t > beat.time;
}

bool TBeatList::nextCountedBeat(int index, TBeat& beat) const {
    return stepToCounted(index, beat, &TBeatList::getNextBeat);
}

bool TBeatList::previousCountedBeat(int index, TBeat& beat) const {
    return stepToCounted(index, beat, &TBeatList::getPreviousBeat);
}

bool TBeatList::stepToCounted(int index, TBeat& beat, Step step) const {
    // Each read sets beat.id to its own index, so passing it on continues from the beat just read.
    for (bool read = (this->*step)(index, beat); read; read = (this->*step)(beat.id, beat))
        if (beat.counted) return true;
    return false;
}

double TBeatList::getEndTime() const {
    TBeat last;
    // An empty list asks for index -1; the read fails and last keeps its initial time.
    getBeat(getCount() - 1, last);
    return last.time;
}

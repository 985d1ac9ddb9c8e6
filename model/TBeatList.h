#pragma once

#include "model/TBeat.h"

// Abstract time-ordered list of a study's beats. Beats are only appended, in
// increasing `time` order, and never removed: deleting marks a beat (class id
// -1), so a beat's index is its permanent identity. Implementations may read
// every beat from a file and may share one record buffer between calls: a list
// is not re-entrant and is used on the UI thread only.
//
// Reads fill a beat as: reset, id = index, signal = the list's signal, then
// the stored fields; `counted` reads back as classId >= 0. Out-of-range
// indexes make reads answer false (the beat untouched) and writes do nothing.
class TBeatList {
public:
    virtual ~TBeatList() = default;

    // Number of beats, deleted ones included.
    virtual int getCount() const = 0;
    virtual bool getBeat(int index, TBeat& beat) const = 0;
    virtual bool getNextBeat(int index, TBeat& beat) const;
    virtual bool getPreviousBeat(int index, TBeat& beat) const;
    virtual bool getFirstBeat(TBeat& beat) const;
    virtual bool getLastBeat(TBeat& beat) const;
    // Appends at the end and returns the new index; beat.id is not consulted.
    virtual int addBeat(const TBeat& beat) = 0;
    // Overwrites the stored beat at index beat.id.
    virtual void setBeat(const TBeat& beat) = 0;
    // Stored class id becomes -1 (reads back not counted); nothing else changes.
    virtual void deleteBeat(int index) = 0;
    // Stored class id becomes 0 (unclassified), not the class it had before.
    virtual void undeleteBeat(int index) = 0;

    // Bisections over the time order (about log2(count) reads). Each returns
    // whether it found a beat and leaves it in `beat`; every probe reads into
    // `beat`, so after a miss it holds the beat probed last (an empty list
    // leaves it untouched).

    // A beat whose extent [time, time + duration) contains t; with overlapping
    // extents the first one the bisection meets.
    bool findBeatAt(double t, TBeat& beat) const;
    // The first beat whose time is strictly after t.
    bool findFirstAfter(double t, TBeat& beat) const;
    // The last beat whose time is strictly before t.
    bool findLastBefore(double t, TBeat& beat) const;

    // The nearest counted beat after / before `index` (the beat at index
    // itself is not looked at); reads beat by beat.
    bool nextCountedBeat(int index, TBeat& beat) const;
    bool previousCountedBeat(int index, TBeat& beat) const;

    // The start time of the last beat, counted or not; 0.0 for an empty list.
    double getEndTime() const;

private:
    using Step = bool (TBeatList::*)(int, TBeat&) const;
    bool stepToCounted(int index, TBeat& beat, Step step) const;
};

#pragma once

#include <vector>

class TBeat;
class TBeatClass;
class TBeatClassification;
class TBeatList;

// Repairs the neighbourhood of an edited beat so that the beat data stay
// consistent without a new detection run: the reference RR and heart rate of
// the following counted beats, and the class of nearby beats that no longer
// fit theirs. Works on at most 2n beats (heart rate) and n + 1 beats (labels)
// within 8 s of the edited beat. Not owning; UI thread only.
class TLocalRecomputation {
public:
    // Both stay owned by the caller and must outlive this object.
    TLocalRecomputation(TBeatList& beats, TBeatClassification& classification);

    // The RR interval between two beats, in seconds: per channel of the
    // classification's signal, the distance of the R waves when both beats
    // have one there, else of the fiducial points; the smallest over the
    // channels, except that a distance of 0 always replaces the running
    // result. 0 without a signal.
    double beatDistance(const TBeat& earlier, const TBeat& later) const;

    // Sets reference RR (upper median of the earlier window's RR values in
    // (0, 2) s) and heart rate of the counted beats after beat `index`.
    void updateHeartRate(int index, int n);

    // Re-checks the class of beat `index` and of the counted beats after it;
    // a beat that no longer fits its class gets a class of its own.
    void updateBeatLabels(int index, int n);

    // Stores `changed`, a copy of `stored` with new RR or reference RR, and
    // moves the RR and RR-deviation sums of the beat's class by the change, so
    // that the class keeps exactly what its members bring (it takes back what
    // the beat holds when the beat leaves).
    void storeRhythm(const TBeat& stored, const TBeat& changed);

    // true when a has more member beats than b.
    static bool compareClassSize(const TBeatClass* a, const TBeatClass* b);

private:
    std::vector<TBeat> countedBefore(const TBeat& edited, int n) const;
    std::vector<TBeat> countedAfter(const TBeat& edited, int n) const;
    TBeatClass* classOf(const TBeat& beat);
    std::vector<int> candidatesBySize();
    bool keepsItsClass(const TBeat& beat);
    void leaveClass(const TBeat& beat);
    void relabel(const TBeat& beat, const std::vector<int>& candidates);
    int typeOfMatchingCandidate(const TBeat& beat, const std::vector<int>& candidates);
    bool looksNormal(const TBeat& beat) const;

    TBeatList& beats;
    TBeatClassification& classification;
};

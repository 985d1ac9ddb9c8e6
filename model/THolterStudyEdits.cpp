// The beat, class and RR edits of THolterStudy.
#include <algorithm>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TLocalRecomputation.h"

bool THolterStudy::canEdit() const { return beats && classification; }

double THolterStudy::distance(const TBeat& earlier, const TBeat& later) const {
    return TLocalRecomputation(*beats, *classification).beatDistance(earlier, later);
}

// Keeps the sums of the beat's class in step with the new RR.
void THolterStudy::storeRR(const TBeat& stored, double rr) {
    TBeat changed = stored;
    changed.setValue(TBeat::RR, rr);
    TLocalRecomputation(*beats, *classification).storeRhythm(stored, changed);
}

void THolterStudy::recomputeAround(int index) {
    TLocalRecomputation recomputation(*beats, *classification);
    recomputation.updateHeartRate(index, kNeighbourhood);
    recomputation.updateBeatLabels(index, kNeighbourhood);
}

// A class emptied by this is deleted; the beat record is not written (the
// caller gives the beat its new class).
void THolterStudy::takeOutOfClass(const TBeat& beat) {
    if (beat.classId == 0) {
        classification->getUnclassifiedClass()->removeBeat(beat.id);
        return;
    }
    TBeatClass* own = beat.classId > 0 ? classification->getClass(beat.classId) : nullptr;
    if (!own) return;
    own->removeBeat(beat.id);
    if (own->getBeatCount() == 0) classification->deleteClass(beat.classId);
}

bool THolterStudy::removeBeat(const TBeat& beat) {
    if (!beat.counted || beat.classId < 0) return false;
    beats->deleteBeat(beat.id);
    TBeat next;
    // An RR the user excluded (0) stays excluded.
    if (beats->nextCountedBeat(beat.id, next) && next.getValue(TBeat::RR) > 0.0) {
        TBeat previous;
        const bool hasPrevious = beats->previousCountedBeat(beat.id, previous);
        storeRR(next, hasPrevious ? distance(previous, next) : 0.0);
    }
    takeOutOfClass(beat);
    classification->getDeletedClass()->addBeat(beat.id);
    recomputeAround(beat.id);
    return true;
}

void THolterStudy::deleteBeat(int index, bool notify) {
    TBeat beat;
    if (!canEdit() || !beats->getBeat(index, beat)) return;
    if (removeBeat(beat) && notify) setModified();
}

void THolterStudy::deleteBeats(std::span<const int> indexes) {
    if (!canEdit()) return;
    bool deleted = false;
    for (const int index : indexes) {
        TBeat beat;
        if (beats->getBeat(index, beat) && removeBeat(beat)) deleted = true;
    }
    if (deleted) setModified();
}

void THolterStudy::undeleteBeat(int index, bool notify) {
    TBeat beat;
    if (!canEdit() || !beats->getBeat(index, beat) || (beat.counted && beat.classId >= 0)) return;
    beats->undeleteBeat(index);
    // Out of the deleted-beats class before its RR changes, so that the class
    // takes back exactly what the beat brought into it; between the two the
    // beat belongs to no class.
    classification->getDeletedClass()->removeBeat(index);
    beats->getBeat(index, beat);
    TBeat previous;
    const bool hasPrevious = beats->previousCountedBeat(index, previous);
    beat.setValue(TBeat::RR, hasPrevious ? distance(previous, beat) : 0.0);
    beats->setBeat(beat);
    TBeat next;
    if (beats->nextCountedBeat(index, next) && next.getValue(TBeat::RR) > 0.0)
        storeRR(next, distance(beat, next));
    classification->getUnclassifiedClass()->addBeat(index);
    recomputeAround(index);
    if (notify) setModified();
}

bool THolterStudy::canReclassify(const TBeat& beat) const {
    return beat.counted && beat.classId >= 0 && beat.getValue(TBeat::RR) > 0.0;
}

// A new class with the label, made before any beat moves: a label the
// classification refuses throws with the new class removed again, so nothing
// has changed.
int THolterStudy::newLabelledClass(std::string_view label) {
    const int created = classification->newClass()->getId();
    try {
        classification->labelClass(created, label);
    } catch (...) {
        classification->deleteClass(created);
        throw;
    }
    return created;
}

void THolterStudy::reclassifyBeat(int index, std::string_view label, bool notify) {
    TBeat beat;
    if (!canEdit() || !beats->getBeat(index, beat) || !canReclassify(beat)) return;
    const int target = newLabelledClass(label);
    takeOutOfClass(beat);
    classification->getClass(target)->addBeat(index);
    if (notify) setModified();
}

void THolterStudy::reclassifyBeats(std::span<const int> indexes, std::string_view label) {
    if (!canEdit()) return;
    const auto movable = [this](int index) {
        TBeat beat;
        return beats->getBeat(index, beat) && canReclassify(beat);
    };
    if (std::none_of(indexes.begin(), indexes.end(), movable)) return;
    const int target = newLabelledClass(label);
    for (const int index : indexes) {
        TBeat beat;
        // An index given twice finds its beat already in the new class.
        if (!beats->getBeat(index, beat) || !canReclassify(beat) || beat.classId == target)
            continue;
        takeOutOfClass(beat);
        classification->getClass(target)->addBeat(index);
    }
    setModified();
}

// labelClass checks the label before it changes anything, and the label is the
// same for every class, so a refused label leaves every class as it was.
void THolterStudy::reclassifyClass(int classId, std::string_view label) {
    if (classification) classification->labelClass(classId, label);
    setModified();
}

void THolterStudy::reclassifyClasses(std::span<const int> classIds, std::string_view label) {
    if (classification)
        for (const int classId : classIds) classification->labelClass(classId, label);
    setModified();
}

void THolterStudy::deleteRR(int index, bool notify) {
    TBeat beat;
    if (!canEdit() || !beats->getBeat(index, beat)) return;
    storeRR(beat, 0.0);
    // The classes depend on RR: a beat of an ordinary class becomes
    // unclassified.
    if (beat.classId > 0) {
        takeOutOfClass(beat);
        classification->getUnclassifiedClass()->addBeat(index);
    }
    recomputeAround(index);
    resultsUpToDate = false;
    if (notify) notifyChanged();
}

void THolterStudy::notifyRRChanged() { notifyChanged(); }

void THolterStudy::restoreRR(int index) {
    TBeat beat;
    TBeat previous;
    if (!canEdit() || !beats->getBeat(index, beat) || !beats->previousCountedBeat(index, previous))
        return;
    storeRR(beat, distance(previous, beat));
    recomputeAround(index);
    setModified();
}

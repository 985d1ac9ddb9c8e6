/*
 * Applies the strip's beat and RR edits to a study's beats. The edits of a selection run through
 * walkSelection, which looks up a fresh copy of each beat and hands it to a small lambda; the
 * lambda changes the study by beat id and its answer decides whether the walk goes on. The two RR
 * queries share readCounted and change nothing.
 */
#include "views/StripBeatEdits.h"

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"

namespace stripEdits {

namespace {

// Calls `edit` with each selected beat the list holds until it answers false
// or an index is missing, then tells the observers once.
template <class Edit>
void walkSelection(THolterStudy& study, const std::set<int>& beatIds, Edit edit) {
    TBeat beat;
    // The set yields ascending ids: with 4, 7 and 9 selected and 7 missing, only 4 is edited.
    for (const int id : beatIds)
        if (!study.beats->getBeat(id, beat) || !edit(beat)) break;
    study.setModified();
}

// The beat's counted flag and RR, when the list holds it.
bool readCounted(const TBeatList& beats, int beatId, double& rr) {
    TBeat beat;
    if (!beats.getBeat(beatId, beat) || !beat.counted) return false;
    rr = beat.getValue(TBeat::RR);
    return true;
}

}  // namespace

void deleteBeats(THolterStudy& study, const std::set<int>& beatIds) {
    walkSelection(study, beatIds, [&study](const TBeat& beat) {
        study.deleteBeat(beat.id, false);
        return true;
    });
}

void undeleteBeats(THolterStudy& study, const std::set<int>& beatIds) {
    walkSelection(study, beatIds, [&study](const TBeat& beat) {
        study.undeleteBeat(beat.id, false);
        return true;
    });
}

void reclassifyBeats(THolterStudy& study, const std::set<int>& beatIds, const std::string& label) {
    walkSelection(study, beatIds, [&study, &label](const TBeat& beat) {
        // Answering false ends the whole walk, so with RR values 0.8, 0 and 0.9 only the first
        // beat is relabelled.
        if (beat.getValue(TBeat::RR) <= 0) return false;
        study.undeleteBeat(beat.id, false);
        study.reclassifyBeat(beat.id, label, false);
        return true;
    });
}

void reclassifyClass(THolterStudy& study, int beatId, const std::string& label) {
    TBeat beat;
    if (!study.beats->getBeat(beatId, beat) || !beat.counted || beat.classId <= 0) return;
    study.reclassifyClass(beat.classId, label);
}

bool canDeleteRR(const TBeatList& beats, int beatId) {
    double rr = 0;
    return readCounted(beats, beatId, rr) && rr > 0;
}

bool canRestoreRR(const TBeatList& beats, int beatId) {
    double rr = 0;
    return readCounted(beats, beatId, rr) && rr <= 0;
}

}  // namespace stripEdits

/*
 * Moves a conclusion that the record cut short through the report document's user data, written by
 * keep after a save and read by restore on opening.
 */
#include "storage/TStudyConclusion.h"

#include "model/THolterReportData.h"
#include "model/THolterStudy.h"

void TStudyConclusion::keep(THolterStudy& study, const std::string& stored) {
    if (study.reportData == nullptr) return;
    THolterReportData& document = *study.reportData;
    const std::string& whole = study.studyData["conclusion"];
    if (whole != stored) {
        if (document.hasUserData(kKey) && document.getUserData(kKey) == whole) return;
        document.setUserData(kKey, whole);
    } else {
        if (!document.hasUserData(kKey)) return;
        document.removeUserData(kKey);
    }
    document.save();
}

void TStudyConclusion::restore(THolterStudy& study) {
    if (study.reportData == nullptr || !study.reportData->hasUserData(kKey)) return;
    std::string& conclusion = study.studyData["conclusion"];
    const std::string kept = study.reportData->getUserData(kKey);
    // An empty record text is ruled out first: every string starts with the empty one, so a
    // cleared conclusion would otherwise bring the kept copy back.
    if (!conclusion.empty() && kept.starts_with(conclusion)) conclusion = kept;
}

#pragma once

#include <memory>

#include "model/THolterDatabase.h"

class THolterStudy;
class TRawFileHolterDatabase;
class TStudyTable;

// Creates a new study for the database from a study record: numbers it,
// writes its ".study" document, creates its six part files, fills its
// study-data map, writes its signal file's header, appends its record to the
// study table and enters it in the open list. UI thread only.
class TStudyCreator {
public:
    using StudyData = THolterDatabase::StudyData;
    using PatientData = THolterDatabase::PatientData;

    TStudyCreator(TRawFileHolterDatabase& database, TStudyTable& studies);

    // The new open study, owned by the database until closeStudy, under a
    // number claimed for it (claimStudyNumber) and written into the record's
    // id and patientId. With `patient`, the patient record is added under
    // that number inside the change; without, the study has no patient
    // record and empty patient texts: no other patient is ever taken for it.
    //
    // The number is marked as a pending change (TPendingStudies), claimed
    // before the first record, and the mark stays when this returns: the
    // database ends it when the study is first stored acquired, or removes
    // the study under it (TRawFileHolterDatabase), so that a creation cut
    // short by the process dying, or whose road could not take it out
    // again, is taken out whole on the next open, and no other program
    // takes the same number meanwhile. A failure undoes the creation: the
    // study's files, its table entry and the patient record of its number
    // go, so that a retry adds the patient anew instead of a second one
    // under the same number; when that clean-up fails too, the mark stays
    // for the next open to finish it. Throws EHolterError "signal file holds a
    // recording: <path>" (touching no file) when the number's signal file holds samples; the errors
    // of the files otherwise pass through unchanged.
    THolterStudy* create(StudyData& record, PatientData* patient = nullptr);

private:
    std::unique_ptr<THolterStudy> makeStudy(const StudyData& record);
    PatientData patientOf(int number);
    void takeBack(int number);
    bool removePatient(int number);

    TRawFileHolterDatabase& database;
    TStudyTable& studies;
};

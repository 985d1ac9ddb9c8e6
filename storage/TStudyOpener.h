#pragma once

#include "model/THolterDatabase.h"

class THolterStudy;
class TRawFileHolterDatabase;

// Opens a stored study into memory for the database: finds its study record
// and its patient, makes its six parts by its status (TStudyFileActions),
// fills its study-data map, takes the recorder properties, analysis
// parameters and processed span from its signal file's header, notes what
// the readers found wrong with the files (TStudyParts::openNotices), gives a
// study that is still new
// a fresh header, and enters the study in the database's open list.
// UI thread only.
class TStudyOpener {
public:
    explicit TStudyOpener(TRawFileHolterDatabase& database);

    // The open study, owned by the database until closeStudy; null when no
    // study record has that number (nothing is touched then). A study whose
    // patient record is missing opens with empty patient texts.
    // A study recorded as new whose signal file holds a second or more of
    // samples (an acquisition cut short) opens as acquired, keeping them: it
    // is saved so at once and a notice (AcquisitionCut, with the seconds
    // kept) says so; with less, the rest is dropped and it opens new.
    // Throws EHolterError "study already open: N" for a study already open,
    // and passes the errors of the part files unchanged; a failed open
    // releases what it had made and registers nothing.
    THolterStudy* open(int number);

private:
    using StudyData = THolterDatabase::StudyData;
    using PatientData = THolterDatabase::PatientData;

    bool findRecord(int number, StudyData& record);
    bool settleInterruptedAcquisition(StudyData& record);
    void noteCutAcquisition(const THolterStudy& study);
    void storeAcquired(THolterStudy& study);
    PatientData patientOf(const StudyData& record);

    TRawFileHolterDatabase& database;
};

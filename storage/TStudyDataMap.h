#pragma once

#include "model/THolterDatabase.h"

class THolterStudy;

// The study-data map of an open study: its ten descriptive texts and its
// patient's twelve texts under fixed keys ("doctorName", "patient/surname",
// ...). The map is filled from the study and patient records when a study is
// opened or created, and its values go back into the records when the study
// is saved. The map keeps every value whole; only the records are cut.
class TStudyDataMap {
public:
    using StudyData = THolterDatabase::StudyData;
    using PatientData = THolterDatabase::PatientData;

    // Puts the 22 keys into the study's map with the records' texts, replacing
    // values already there; an empty field gives an empty value.
    static void fill(THolterStudy& study, const StudyData& record, const PatientData& patient);

    // The ten study texts of the map into the record, each cut to its field
    // ("conclusion" keeps 1999 characters). A value counts up to its first
    // NUL; a key the map lacks is added with an empty value.
    static void copyBack(THolterStudy& study, StudyData& record);

    // The twelve patient texts of the map into the record, in the same way.
    // Several are stored shorter than their field allows (a surname keeps 39
    // characters of the 49 its field holds), as patient records always were.
    static void copyBack(THolterStudy& study, PatientData& record);
};

#pragma once

#include <functional>

#include "model/THolterDatabase.h"

class THolterStudy;
class TPatientTable;
class TRawFileHolterDatabase;
class TStudyTable;

// Writes an open study back for the database: its study record (".study"
// document and study table), its signal file's header and its patient record
// (patient table). Samples, beats, classes, events, report data and edited
// results are written by their own objects. UI thread only.
class TStudySaver {
public:
    using StudyData = THolterDatabase::StudyData;
    using PatientData = THolterDatabase::PatientData;

    TStudySaver(TRawFileHolterDatabase& database, TStudyTable& studies, TPatientTable& patients);

    // Writes, in this order, the ".study" document, the signal file's header
    // (the signal file then flushed to the disk, with the samples written
    // since its last flush), the study table and the patient table; `beforeTheTable`, when given,
    // runs between the header and the study table. The header is built and checked
    // first: a header too long for its area refuses the save before anything
    // is written. A record the study or patient table lacks is appended.
    // Leaves the study open and its status as it is; its study-data map holds
    // all 22 keys afterwards. Errors pass through unchanged, what was written
    // before them stays; EFormError for a study without a file signal.
    void save(THolterStudy& study, const std::function<void()>& beforeTheTable = {});

    // The study record as saved: numbers, status and dates of the study, the
    // format of its signal ("%i" numbers, ranges "%.2f", channel lists
    // "0=name;1=name;" and "0=gain;" cut after the last whole item that fits
    // the field) and the ten study texts of the map.
    static StudyData studyRecordOf(THolterStudy& study);
    // The patient record numbered with the study's number, from the map.
    static PatientData patientRecordOf(THolterStudy& study);

private:
    TRawFileHolterDatabase& database;
    TStudyTable& studies;
    TPatientTable& patients;
};

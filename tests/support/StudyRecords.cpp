/*
 * Builds table records with a few fields filled in, the rest left as default construction leaves
 * them.
 */
#include "tests/support/StudyRecords.h"

#include "model/THolterStudy.h"

THolterDatabase::StudyData studyRecord(int id) {
    THolterDatabase::StudyData record;
    record.id = id;
    // One number serves both, so studyRecord(7) is study 7 of patient 7.
    record.patientId = id;
    record.status = THolterStudy::ACQUIRED_STUDY;
    record.ECGSampleFormat = "signed char";
    record.ECGChannels = "3";
    record.ECGSamplingRate = "250";
    record.ECGResolution = "8";
    return record;
}

THolterDatabase::PatientData patientRecord(const char* surname) {
    THolterDatabase::PatientData record;
    record.name = "Ana";
    record.surname = surname;
    return record;
}

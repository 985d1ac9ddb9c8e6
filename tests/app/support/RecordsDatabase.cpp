/*
 * Gives record tests a database whose data and configuration paths lie under a temporary folder.
 * Both paths are handed to the ScopedEnv members before the constructor body creates the database.
 * addStudy then registers bare records, while createStudyWithFiles goes through an open study that
 * it fills, saves and closes.
 */
#include "tests/app/support/RecordsDatabase.h"

#include <vector>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

THolterDatabase::StudyData signalRecord() {
    THolterDatabase::StudyData record;
    record.ECGSampleFormat = "signed char";
    record.ECGChannels = "3";
    record.ECGSamplingRate = "250";
    record.ECGResolution = "8";
    return record;
}

}  // namespace

RecordsDatabase::RecordsDatabase()
    : dataDir("RERIDAVO_DATA_DIR", madeFolder(temp.path() / "db").string()),
      configDir("RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()) {
    useTestTypeLabels();
    database = std::make_unique<TRawFileHolterDatabase>();
}

THolterDatabase::PatientData RecordsDatabase::patientRecord(const std::string& surname,
                                                            const std::string& name) {
    THolterDatabase::PatientData patient;
    patient.surname = surname;
    patient.name = name;
    return patient;
}

int RecordsDatabase::addPatient(const std::string& surname, const std::string& name) {
    THolterDatabase::PatientData patient = patientRecord(surname, name);
    database->addPatient(patient);
    // The number is read from the record that was passed to the database, not from a return value.
    return patient.id;
}

int RecordsDatabase::addStudy(const std::string& surname, const std::string& name,
                              const std::string& stamp, int status) {
    const int number = addPatient(surname, name);
    THolterDatabase::StudyData record = signalRecord();
    // Study and patient share one number, so a test can look up either with the value returned.
    record.id = number;
    record.patientId = number;
    record.status = status;
    record.studyDateTime = stamp;
    record.recordingDateTime = stamp;
    database->appendStudy(record);
    return number;
}

int RecordsDatabase::createStudyWithFiles(const std::string& surname, const std::string& name) {
    THolterDatabase::PatientData patient = patientRecord(surname, name);
    THolterDatabase::StudyData record = signalRecord();
    THolterStudy* study = database->createStudyWithPatient(record, patient);
    // 4096 samples for each of the 3 channels, 12288 bytes in all, matching signalRecord; at 250
    // per second that is about 16.4 seconds.
    const std::vector<signed char> frames(4096 * 3, 5);
    study->signal->appendSamples(frames.data(), static_cast<int>(frames.size()));
    study->status = THolterStudy::ACQUIRED_STUDY;
    study->studyDateTime = "20240305101500";
    study->studyData["patient/surname"] = surname;
    study->studyData["patient/name"] = name;
    database->saveStudy(study);
    // Taken while the study is open; the pointer is not used after closeStudy.
    const int number = study->id;
    database->closeStudy(study);
    return number;
}

#include "storage/TStudyCreator.h"

#include <exception>
#include <string_view>

#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "storage/StudyFile.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyDataMap.h"
#include "storage/TStudyParts.h"
#include "storage/TStudyTable.h"

TStudyCreator::TStudyCreator(TRawFileHolterDatabase& database, TStudyTable& studies)
    : database(database), studies(studies) {}

THolterStudy* TStudyCreator::create(StudyData& record, PatientData* patient) {
    const int number = database.claimStudyNumber();
    record.id = number;
    record.patientId = number;
    try {
        // A number that the table does not list may still have a recording
        // on disk (a study whose record was lost); it is never overwritten.
        TStudyParts::refuseRecordingOverwrite(database.studyFilePath(number, "ecg"));
    } catch (...) {
        database.endStudyChange(number);
        throw;
    }
    try {
        if (patient != nullptr) {
            patient->id = number;
            database.appendPatient(*patient);
        }
        return database.addOpenStudy(makeStudy(record));
    } catch (...) {
        takeBack(number);
        throw;
    }
}

// The parts are closed again when this fails, before their files go.
std::unique_ptr<THolterStudy> TStudyCreator::makeStudy(const StudyData& record) {
    database.writeStudyFile(database.studyFilePath(record.id, "study"), record);
    const PatientData patient = patientOf(record.id);
    auto study = std::make_unique<THolterStudy>();
    study->id = record.id;
    study->patientId = record.patientId;
    study->status = record.status;
    TStudyParts parts(database, *study);
    parts.make(record, TStudyFileActions::allCreated());
    study->studyDateTime = record.studyDateTime.str();
    study->recordingDateTime = record.recordingDateTime.str();
    TStudyDataMap::fill(*study, record, patient);
    TSignalFileHeaderWriter::store(*study, TStudyParts::fileSignal(*study));
    // A table rebuilt from the documents meanwhile (by another program) may
    // list the study already.
    studies.store(record);
    parts.keep();
    return study;
}

TStudyCreator::PatientData TStudyCreator::patientOf(int number) {
    PatientData patient;
    if (!database.findPatient(number, patient)) patient = PatientData();
    patient.id = number;
    return patient;
}

// The files go first: on a full disk they give the patient table's rewrite
// its room.
void TStudyCreator::takeBack(int number) {
    for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions)
        platform::deleteFile(database.studyFilePath(number, extension));
    if (removePatient(number)) database.endStudyChange(number);
}

// Called while an error is on its way to the caller: a failure here is only
// logged, so that the caller sees the error that stopped the creation.
bool TStudyCreator::removePatient(int number) {
    PatientData patient;
    if (!database.findPatient(number, patient)) return true;
    try {
        database.deletePatient(number);
        return true;
    } catch (const std::exception& error) {
        platform::logError("storage", "patient " + platform::formatInt(number) +
                                          " of a failed study not removed: " + error.what());
        return false;
    }
}

#include "storage/TStudyOpener.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/files/FileWrites.h"
#include "platform/numbers/NumberText.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyConclusion.h"
#include "storage/TStudyDataMap.h"
#include "storage/TStudyHeaderProperties.h"
#include "storage/TStudyParts.h"

namespace fs = std::filesystem;

TStudyOpener::TStudyOpener(TRawFileHolterDatabase& database) : database(database) {}

THolterStudy* TStudyOpener::open(int number) {
    // Two objects over the same files would overwrite each other's beats,
    // classes and events.
    if (database.isStudyOpen(number))
        throw EHolterError("study already open: " + platform::formatInt(number));
    StudyData record;
    if (!findRecord(number, record)) return nullptr;
    const bool cut =
        record.status == THolterStudy::NEW_STUDY && settleInterruptedAcquisition(record);
    const PatientData patient = patientOf(record);

    auto study = std::make_unique<THolterStudy>();
    study->id = number;
    study->patientId = record.patientId;
    study->status = record.status;
    TStudyParts parts(database, *study);
    parts.make(record, TStudyFileActions::forStatus(record.status));
    if (cut) noteCutAcquisition(*study);
    study->studyDateTime = record.studyDateTime.str();
    study->recordingDateTime = record.recordingDateTime.str();
    TStudyDataMap::fill(*study, record, patient);
    TStudyConclusion::restore(*study);
    TStudyHeaderProperties::read(*study, database.studyFilePath(number, "ecg"));
    // After the header, which holds the span the study was processed over.
    database.noteOpenProblems(parts.openNotices());
    if (study->status == THolterStudy::NEW_STUDY)
        TSignalFileHeaderWriter::store(*study, TStudyParts::fileSignal(*study));
    parts.keep();
    THolterStudy* opened = database.addOpenStudy(std::move(study));
    if (cut) storeAcquired(*opened);
    return opened;
}

// A study is new on disk only while its acquisition runs: one still new
// when opened was cut short. A recording of a second or more is kept and
// the study opens as the acquired one it is, its road going on from
// pre-processing; a shorter rest is nothing usable and is dropped, so the
// study opens new with its files made anew. True when a recording was kept.
bool TStudyOpener::settleInterruptedAcquisition(StudyData& record) {
    const fs::path signalPath = database.studyFilePath(record.id, "ecg");
    const std::uintmax_t recorded = TStudyParts::recordedBytes(signalPath);
    if (recorded == 0) return false;
    const std::uintmax_t second =
        static_cast<std::uintmax_t>(std::max(0, platform::leadingInt(record.ECGSamplingRate))) *
        static_cast<std::uintmax_t>(std::max(0, platform::leadingInt(record.ECGChannels)));
    if (second > 0 && recorded >= second) {
        record.status = THolterStudy::ACQUIRED_STUDY;
        return true;
    }
    if (const std::error_code error =
            platform::truncateFile(signalPath, TRawFileHolterDatabase::kSignalHeaderSize))
        platform::failWriting("error writing file: " + signalPath.string(), "truncate",
                              error.value(), signalPath);
    return false;
}

// The recorder may still hold the rest, so the user is told how much of the
// recording the study has.
void TStudyOpener::noteCutAcquisition(const THolterStudy& study) {
    TStudyFileNotice notice;
    notice.problem = TStudyFileNotice::Problem::AcquisitionCut;
    notice.recordedSeconds = study.signal->getDuration();
    database.noteOpenProblems({notice});
}

// Stored as acquired at once, so that the study list shows the state the
// study is in. A save that fails leaves the record new: the next open keeps
// the recording again (and tells of it again).
void TStudyOpener::storeAcquired(THolterStudy& study) {
    try {
        database.saveStudy(&study);
    } catch (const std::exception& error) {
        platform::logError("storage", "study " + platform::formatInt(study.id) +
                                          " not stored as acquired: " + error.what());
    }
}

// The walk leaves the study cursor on the record found, or past the end.
bool TStudyOpener::findRecord(int number, StudyData& record) {
    for (bool found = database.getFirstStudy(record); found; found = database.getNextStudy(record))
        if (record.id == number) return true;
    return false;
}

TStudyOpener::PatientData TStudyOpener::patientOf(const StudyData& record) {
    PatientData patient;
    // A failed lookup may leave another patient's texts in its output.
    if (!database.findPatient(record.patientId, patient)) patient = PatientData();
    return patient;
}

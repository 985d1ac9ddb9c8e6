#include "storage/TStoredStudyCheck.h"

#include <algorithm>
#include <optional>

#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Folders.h"
#include "storage/StudyFile.h"
#include "storage/TPendingStudies.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyArchive.h"
#include "storage/TStudyTable.h"

namespace fs = std::filesystem;

namespace {

bool isStoredStatus(int status) {
    return status == THolterStudy::ACQUIRED_STUDY || status == THolterStudy::PROCESSED_STUDY;
}

}  // namespace

TStoredStudyCheck::TStoredStudyCheck(fs::path databaseFolder, const TStudyTable& studies,
                                     const TPendingStudies& pending)
    : folder(std::move(databaseFolder)), studies(studies), pending(pending) {}

bool TStoredStudyCheck::storedWhole(int number) const {
    const std::optional<std::uintmax_t> bytes = pending.storedRecordingBytes(number);
    return bytes && !pending.hasStagedFiles(number) && listedAsStored(number) &&
           documentSaysStored(number) && recordingWhole(number, *bytes);
}

bool TStoredStudyCheck::listedAsStored(int number) const {
    const auto& records = studies.records();
    return std::any_of(records.begin(), records.end(),
                       [number](const THolterDatabase::StudyData& record) {
                           return record.id == number && isStoredStatus(record.status);
                       });
}

// A missing document is no proof; its read would throw.
bool TStoredStudyCheck::documentSaysStored(int number) const {
    const fs::path document = fileOf(number, "study");
    THolterDatabase::StudyData record;
    return platform::fileExists(document) && readStudyFile(document, record) &&
           record.id == number && isStoredStatus(record.status);
}

// A restore renumbers the header only once the study is registered: a
// header of another number belongs to a registration cut short.
bool TStoredStudyCheck::recordingWhole(int number, std::uintmax_t bytes) const {
    const fs::path recording = fileOf(number, "ecg");
    THolterDatabase::StudyData header;
    THolterDatabase::PatientData patient;
    return bytes > static_cast<std::uintmax_t>(TSignalFileHeaderWriter::kHeaderSize) &&
           platform::lookAt(recording).size == bytes &&
           TSignalFileHeaderReader::readStudyAndPatient(recording, header, patient) &&
           header.id == number;
}

fs::path TStoredStudyCheck::fileOf(int number, const char* extension) const {
    return folder / TStudyArchive::fileName(number, extension);
}

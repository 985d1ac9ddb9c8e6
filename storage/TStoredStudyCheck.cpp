#include "storage/TStoredStudyCheck.h"

#include <algorithm>
#include <optional>

#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/files/Folders.h"
#include "storage/StudyFile.h"
#include "storage/TPendingStudies.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyArchive.h"
#include "storage/TStudyTable.h"

namespace fs = std::filesystem;

namespace {

using Verdict = TStoredStudyCheck::Verdict;
using Judgement = TStoredStudyCheck::Judgement;

bool isStoredStatus(int status) {
    return status == THolterStudy::ACQUIRED_STUDY || status == THolterStudy::PROCESSED_STUDY;
}

Judgement provenIf(bool whole) { return {whole ? Verdict::Whole : Verdict::Unfinished, {}}; }

Judgement doubtAbout(const fs::path& file, const char* why) {
    return {Verdict::Unknown, file.string() + " " + why};
}

// A file that is not there was answered for: only one that is there but
// cannot be looked at, or is something else than a file, leaves a doubt.
std::optional<Judgement> lookedAtFile(const fs::path& file, const platform::FileLook& look) {
    if (look.type == fs::file_type::not_found) return provenIf(false);
    if (!look.regular()) return doubtAbout(file, "cannot be looked at as a file");
    return std::nullopt;
}

// Unknown when either is, with both doubts; else unfinished when either is.
Judgement together(const Judgement& one, const Judgement& other) {
    if (one.verdict != Verdict::Unknown && other.verdict != Verdict::Unknown)
        return provenIf(one.verdict == Verdict::Whole && other.verdict == Verdict::Whole);
    std::string doubt = one.doubt;
    if (!doubt.empty() && !other.doubt.empty()) doubt += "; ";
    return {Verdict::Unknown, doubt + other.doubt};
}

}  // namespace

TStoredStudyCheck::TStoredStudyCheck(fs::path databaseFolder, const TStudyTable& studies,
                                     const TPendingStudies& pending)
    : folder(std::move(databaseFolder)), studies(studies), pending(pending) {}

// A mark without its note, or a file still staged, proves the change never
// got as far as the store: nothing else need be read.
Judgement TStoredStudyCheck::judge(int number) const {
    const TPendingStudies::StoredNote note = pending.storedNote(number);
    if (!note.read) return doubtAbout(pending.markOf(number), "cannot be read");
    if (!note.recordingBytes || pending.hasStagedFiles(number)) return provenIf(false);
    const Judgement files =
        together(judgeDocument(number), judgeRecording(number, *note.recordingBytes));
    if (files.verdict == Verdict::Unknown) return files;
    return provenIf(files.verdict == Verdict::Whole && listedAsStored(number));
}

bool TStoredStudyCheck::listedAsStored(int number) const {
    const auto& records = studies.records();
    return std::any_of(records.begin(), records.end(),
                       [number](const THolterDatabase::StudyData& record) {
                           return record.id == number && isStoredStatus(record.status);
                       });
}

// A document that is there but does not read or parse (cut short, damaged)
// proves nothing: the store wrote it whole before its note.
Judgement TStoredStudyCheck::judgeDocument(int number) const {
    const fs::path document = fileOf(number, "study");
    if (auto looked = lookedAtFile(document, platform::lookAt(document))) return *looked;
    THolterDatabase::StudyData record;
    if (!readStudyFile(document, record)) return doubtAbout(document, "cannot be read or parsed");
    return provenIf(record.id == number && isStoredStatus(record.status));
}

// A restore renumbers the header only once the study is registered: a
// header of another number belongs to a registration cut short. A header
// that cannot be read, like the document, proves nothing.
Judgement TStoredStudyCheck::judgeRecording(int number, std::uintmax_t bytes) const {
    const fs::path recording = fileOf(number, "ecg");
    const platform::FileLook look = platform::lookAt(recording);
    if (auto looked = lookedAtFile(recording, look)) return *looked;
    if (bytes <= static_cast<std::uintmax_t>(TSignalFileHeaderWriter::kHeaderSize) ||
        look.size != bytes)
        return provenIf(false);
    THolterDatabase::StudyData header;
    THolterDatabase::PatientData patient;
    if (!TSignalFileHeaderReader::readStudyAndPatient(recording, header, patient))
        return doubtAbout(recording, "has a header that cannot be read or parsed");
    return provenIf(header.id == number);
}

fs::path TStoredStudyCheck::fileOf(int number, const char* extension) const {
    return folder / TStudyArchive::fileName(number, extension);
}

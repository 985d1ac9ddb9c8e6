#include "storage/TStudyArchive.h"

#include <algorithm>

#include "model/IArchiveProgress.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/DocumentFile.h"
#include "storage/EArchiveEntryError.h"
#include "storage/IStudyArchiveStore.h"
#include "storage/THolterArchiveComment.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TZipFile.h"

namespace fs = std::filesystem;

namespace {

using Problem = EArchiveEntryError::Problem;

// Room for what a restore writes besides the entries: the renumbered study
// document and the rewritten tables.
constexpr std::uint64_t kSpareBytes = 1024 * 1024;

void checkNumbers(const std::vector<std::string>& numbers) {
    for (const std::string& text : numbers)
        if (platform::parseInt(text).value_or(0) < 1)
            throw EHolterError("invalid study number: " + text);
}

// Tells `observer`, when there is one, the percent of a share of the work
// done, once for each percent reached.
class PercentTold {
public:
    explicit PercentTold(IArchiveProgress* observer) : observer(observer) {}
    void share(double done) {
        if (observer == nullptr) return;
        const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0);
        if (percent <= told) return;
        told = percent;
        observer->archiveProgress(percent);
    }

private:
    IArchiveProgress* observer;
    int told = -1;
};

void checkComment(const std::string& comment) {
    if (comment.size() > TStudyArchive::kMaxCommentBytes)
        throw EHolterError("archive comment too long: " +
                           platform::formatInt(static_cast<long long>(comment.size())) +
                           " bytes, at most 65535");
}

}  // namespace

TStudyArchive::TStudyArchive(IStudyArchiveStore& store) : store(store) {}

std::string TStudyArchive::fileName(int number, std::string_view extension) {
    return platform::formatIntPadded(number, 8) + "." + std::string(extension);
}

void TStudyArchive::saveArchive(const std::vector<std::string>& numbers, const std::string& path,
                                IArchiveProgress* progress) {
    checkNumbers(numbers);
    checkRecordings(numbers);
    const std::string comment = THolterArchiveComment::build(numbers);
    checkComment(comment);
    TZipFile zip(path, TZipFile::Mode::Write);
    bool any = false;
    for (const std::string& text : numbers) {
        const int number = *platform::parseInt(text);
        for (std::string_view extension : kExtensions) {
            const fs::path file = store.databaseFolder() / fileName(number, extension);
            if (!platform::fileExists(file)) continue;
            zip.addFile(fileName(number, extension), file);
            any = true;
        }
    }
    // libzip writes no archive without entries, and such an archive would
    // restore nothing.
    if (!any) throw EHolterError("no study files to archive");
    zip.setComment(comment);
    PercentTold told(progress);
    zip.close([&told](double compressed) { told.share(compressed); });
    // libzip need not call back after the last piece.
    told.share(1.0);
}

int TStudyArchive::loadArchive(const std::string& path, IArchiveProgress* progress) {
    TZipFile zip(path, TZipFile::Mode::Read);
    const std::vector<int> archived = archivedNumbers(zip.comment());
    // A ZIP that lists no study is not one of ours.
    if (archived.empty()) throw EHolterError(platform::translate("El archivo no es válido."));
    const std::uint64_t total = checkEntries(zip, archived);
    PercentTold told(progress);
    std::uint64_t done = 0;
    const auto extracted = [&](std::uint64_t bytes) {
        done += bytes;
        told.share(static_cast<double>(done) /
                   static_cast<double>(std::max<std::uint64_t>(total, 1)));
    };
    // Every study restored stays marked until the whole archive is in. An
    // error takes out every one restored so far; a restore cut short by the
    // end of its process leaves each study whose store was over (the mark
    // notes it: TStoredStudyCheck), which the next open keeps, and the one on
    // its way, which it takes out.
    std::vector<Registration> restored;
    std::vector<int> marked;
    try {
        for (const int archivedNumber : archived) {
            const int number = store.claimStudyNumber();
            marked.push_back(number);
            restored.push_back(restoreStudy(zip, archivedNumber, number, extracted));
        }
    } catch (...) {
        for (auto it = restored.rbegin(); it != restored.rend(); ++it) undo(*it);
        for (const int number : marked) store.endStudyChange(number);
        throw;
    }
    for (const int number : marked) store.endStudyChange(number);
    return restored.back().number;
}

// An archive of a study without its recording would restore a study that
// cannot be reviewed: it is refused before the archive is begun.
void TStudyArchive::checkRecordings(const std::vector<std::string>& numbers) const {
    for (const std::string& text : numbers) {
        const int number = *platform::parseInt(text);
        if (!holdsRecording(store.databaseFolder() / fileName(number, "ecg")))
            throw EHolterError(fillPrintfTemplate(
                platform::translate(
                    "El estudio %s no tiene grabación: no se guardó en el archivo."),
                {platform::formatInt(number)}));
    }
}

bool TStudyArchive::holdsRecording(const fs::path& signalFile) {
    return platform::lookAt(signalFile).size >
           static_cast<std::uintmax_t>(TSignalFileHeaderWriter::kHeaderSize);
}

std::vector<int> TStudyArchive::archivedNumbers(const std::string& comment) {
    std::vector<int> numbers;
    for (const std::string& line : THolterArchiveComment::studyLines(comment)) {
        if (!THolterArchiveComment::isStudyLine(line)) break;
        const int number = THolterArchiveComment::archivedNumber(line);
        // A study listed twice would be restored twice under two numbers.
        if (number == 0 || std::find(numbers.begin(), numbers.end(), number) != numbers.end())
            throw EHolterError(platform::translate("El archivo no es válido."));
        numbers.push_back(number);
    }
    return numbers;
}

// The declared sizes are what extraction writes at most, so checking them
// here bounds everything the restore will write.
std::uint64_t TStudyArchive::checkEntries(const TZipFile& zip,
                                          const std::vector<int>& archived) const {
    std::uint64_t total = 0;
    for (const int number : archived)
        for (std::string_view extension : kExtensions) {
            const std::string name = fileName(number, extension);
            const std::optional<TZipFile::EntryInfo> info = zip.entryInfo(name);
            if (!info) continue;
            if (info->symlink) throw EArchiveEntryError(Problem::Corrupt, name);
            if (info->size > entryLimit(extension))
                throw EArchiveEntryError(Problem::TooLarge, name);
            total += info->size;
        }
    if (store.freeSpace() < total + kSpareBytes)
        throw EHolterError("not enough free space: " + store.databaseFolder().string());
    return total;
}

std::uint64_t TStudyArchive::entryLimit(std::string_view extension) {
    constexpr std::uint64_t kHours = 48;
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    constexpr std::uint64_t kBeatRecord = 24 + 52 * 4;
    if (extension == "ecg") return 4096 + kHours * 3600 * 1000 * 4;
    if (extension == "beats") return 128 + kHours * 60 * 300 * kBeatRecord;
    if (extension == "class") return 64 * kMegabyte;
    if (extension == "events") return 16 * kMegabyte;
    return kMaxDocumentFileBytes;
}

TStudyArchive::Registration TStudyArchive::restoreStudy(
    TZipFile& zip, int archived, int number, const std::function<void(std::uint64_t)>& extracted) {
    Staged staged;
    try {
        platform::createFolder(stagingFolder());
        for (std::string_view extension : kExtensions) {
            StagedFile file = stagedFile(number, extension);
            if (zip.extract(fileName(archived, extension), file.staged, extracted))
                staged.push_back(std::move(file));
        }
        Registration registration =
            registerStaged(staged, number, platform::formatIntPadded(archived, 8));
        removeStagingFolder();
        return registration;
    } catch (...) {
        removeStaged(staged);
        removeStagingFolder();
        throw;
    }
}

void TStudyArchive::importStudyFiles(const std::string& fileMask) {
    const fs::path mask(fileMask);
    const fs::path folder = mask.parent_path();
    const std::vector<std::string> names = platform::listFiles(folder, mask.filename().string());
    if (names.empty()) throw EHolterError("no files match: " + fileMask);
    const int number = store.claimStudyNumber();
    Staged staged;
    try {
        stageImport(folder, names, number, staged);
        registerStaged(staged, number, (folder / mask.stem()).string());
    } catch (...) {
        removeStaged(staged);
        store.endStudyChange(number);
        removeStagingFolder();
        throw;
    }
    store.endStudyChange(number);
    removeStagingFolder();
}

void TStudyArchive::stageImport(const fs::path& folder, const std::vector<std::string>& names,
                                int number, Staged& staged) {
    platform::createFolder(stagingFolder());
    for (const std::string& name : names) {
        const std::string extension = fs::path(name).extension().string();
        StagedFile file = stagedFile(number, extension.empty() ? "" : extension.substr(1));
        platform::copyFile(folder / name, file.staged);
        const auto same = [&](const StagedFile& f) { return f.staged == file.staged; };
        if (std::none_of(staged.begin(), staged.end(), same)) staged.push_back(std::move(file));
    }
}

TStudyArchive::Registration TStudyArchive::registerStaged(Staged& staged, int number,
                                                          const std::string& source) {
    THolterDatabase::StudyData record = readStagedStudy(staged, source);
    record.id = number;
    record.patientId = number;
    store.writeStudyFile(stagingFolder() / fileName(number, "study"), record);
    std::optional<THolterDatabase::PatientData> patient = readStagedPatient(staged, source);
    checkStagedDocuments(staged, source);
    moveIntoPlace(staged);
    Registration registration{number, false, false, staged};
    try {
        enterInTables(registration, record, patient);
        store.resaveStudy(number);
    } catch (...) {
        undo(registration);
        throw;
    }
    return registration;
}

void TStudyArchive::enterInTables(Registration& registration, THolterDatabase::StudyData& record,
                                  std::optional<THolterDatabase::PatientData>& patient) {
    if (patient) {
        patient->id = registration.number;
        store.appendPatient(*patient);
        registration.patientAdded = true;
    }
    store.appendStudy(record);
    registration.studyAdded = true;
}

// A study record that cannot be taken out keeps its files: a registered
// study must stay openable.
void TStudyArchive::undo(const Registration& registration) {
    const std::string number = platform::formatInt(registration.number);
    try {
        if (registration.studyAdded) store.removeStudyRecord(registration.number);
    } catch (const std::exception& error) {
        platform::logError("storage",
                           "study " + number + " of a failed restore stays: " + error.what());
        return;
    }
    removeTargets(registration.files);
    // The resave may have made part files that the archive did not hold.
    for (std::string_view extension : kExtensions)
        platform::deleteFile(store.databaseFolder() / fileName(registration.number, extension));
    try {
        if (registration.patientAdded) store.deletePatient(registration.number);
    } catch (const std::exception& error) {
        platform::logError("storage",
                           "patient " + number + " of a failed restore stays: " + error.what());
    }
}

THolterDatabase::StudyData TStudyArchive::readStagedStudy(const Staged& staged,
                                                          const std::string& source) {
    const auto study = std::find_if(staged.begin(), staged.end(),
                                    [](const StagedFile& f) { return f.extension == "study"; });
    if (study == staged.end()) throw EArchiveEntryError(Problem::Missing, source + ".study");
    THolterDatabase::StudyData record;
    if (!store.readStudyFile(study->staged, record))
        throw EArchiveEntryError(Problem::Corrupt, source + ".study");
    // A document that parses but gives no signal format is no study: the
    // restored study could not open.
    try {
        TSignalFileHeaderReader::checkFormat(record, study->staged);
    } catch (const EHolterError&) {
        throw EArchiveEntryError(Problem::Corrupt, source + ".study");
    }
    return record;
}

std::optional<THolterDatabase::PatientData> TStudyArchive::readStagedPatient(
    const Staged& staged, const std::string& source) {
    const auto signal = std::find_if(staged.begin(), staged.end(),
                                     [](const StagedFile& f) { return f.extension == "ecg"; });
    if (signal == staged.end()) throw EArchiveEntryError(Problem::Missing, source + ".ecg");
    if (!holdsRecording(signal->staged))
        throw EArchiveEntryError(Problem::NoRecording, source + ".ecg");
    THolterDatabase::PatientData patient;
    if (!TSignalFileHeaderReader::readPatient(signal->staged, patient)) return std::nullopt;
    return patient;
}

// The report and results documents are read as the study open reads them,
// so that a restored study always opens.
void TStudyArchive::checkStagedDocuments(const Staged& staged, const std::string& source) {
    for (const StagedFile& file : staged) {
        try {
            if (file.extension == "report") TXmlFileHolterReportData(file.staged, false);
            if (file.extension == "results") TXmlFileHolterEditedResults(file.staged, false);
        } catch (const platform::XmlParseError&) {
            throw EArchiveEntryError(Problem::Corrupt, source + "." + file.extension);
        }
    }
}

// Nothing moves until every target name is known to be free, so a refused
// study leaves the database folder as it was. The files were flushed when
// staged; their new names reach the disk with the folder's flush, before
// the tables list the study: a folder that cannot be flushed takes them out
// again.
void TStudyArchive::moveIntoPlace(Staged& staged) const {
    for (const StagedFile& file : staged)
        if (platform::lookAt(file.target).found())
            throw EHolterError("file exists: " + file.target.string());
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!platform::renameFile(staged[i].staged, staged[i].target)) continue;
        removeTargets(Staged(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i)));
        throw EHolterError("error moving file: " + staged[i].target.string());
    }
    const fs::path folder = store.databaseFolder();
    if (const std::error_code flushed = platform::flushFolder(folder)) {
        removeTargets(staged);
        platform::failWriting("error writing folder: " + folder.string(), "fsync", flushed.value(),
                              folder);
    }
}

void TStudyArchive::removeStaged(const Staged& staged) {
    for (const StagedFile& file : staged) platform::deleteFile(file.staged);
}

void TStudyArchive::removeTargets(const Staged& staged) {
    for (const StagedFile& file : staged) platform::deleteFile(file.target);
}

fs::path TStudyArchive::stagingFolder() const { return store.databaseFolder() / kStagingFolder; }

TStudyArchive::StagedFile TStudyArchive::stagedFile(int number, std::string_view extension) const {
    // A loose file without extension keeps none.
    const std::string name =
        extension.empty() ? platform::formatIntPadded(number, 8) : fileName(number, extension);
    return {std::string(extension), stagingFolder() / name, store.databaseFolder() / name};
}

void TStudyArchive::removeStagingFolder() const {
    // Only an empty folder goes; anything else in it is left alone.
    platform::tidyEmptyFolder(stagingFolder());
}

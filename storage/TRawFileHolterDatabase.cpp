#include "storage/TRawFileHolterDatabase.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <random>
#include <utility>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/UnsavedWork.h"
#include "platform/failures/DriveFull.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/sharing/FolderLock.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/StudyFile.h"
#include "storage/TDefaultReportOptions.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileBeatListV00.h"
#include "storage/TRawFileHolterEventList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStoredStudyCheck.h"
#include "storage/TStudyArchive.h"
#include "storage/TStudyCreator.h"
#include "storage/TStudyOpener.h"
#include "storage/TStudySaver.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TableFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSetAsideMask = "*.damaged-*";
constexpr int kOpenExisting = 0;
constexpr int kCreate = 1;
// Draws of a free working number before giving up; with at most a few
// working files in the folder, one draw nearly always succeeds.
constexpr int kWorkingNumberTries = 100;
constexpr double kBuiltInGainMin = -4.0;
constexpr double kBuiltInGainMax = 4.0;

// "Canal %i" in the user's language with the number put in. The translation
// is not used as a format: a catalogue entry without exactly one "%i" (or
// "%d") falls back to the source text.
std::string channelLabel(int number) {
    static constexpr std::string_view kSource = "Canal %i";
    std::string text = platform::translate(kSource);
    const auto percent = text.find('%');
    const bool usable = percent != std::string::npos && percent + 1 < text.size() &&
                        (text[percent + 1] == 'i' || text[percent + 1] == 'd') &&
                        text.find('%', percent + 1) == std::string::npos;
    if (!usable) text = kSource;
    const auto at = text.find('%');
    return text.replace(at, 2, platform::formatInt(number));
}

void nameChannelsByNumber(TSignal& signal) {
    for (int i = 0; i < signal.getChannelCount(); ++i)
        signal.getChannel(i)->setName(channelLabel(i + 1).c_str());
}

// Calls `apply(channel, value)` for every token "index=value" of `list`
// split at any of `separators`; tokens without "=" or whose index names no
// channel of the signal are passed over.
template <class Apply>
void forEachChannelToken(std::string_view list, std::string_view separators, TSignal& signal,
                         Apply apply) {
    while (!list.empty()) {
        const auto end = std::min(list.find_first_of(separators), list.size());
        const std::string_view token = list.substr(0, end);
        list.remove_prefix(std::min(end + 1, list.size()));
        const auto equals = token.find('=');
        if (equals == std::string_view::npos) continue;
        TChannel* channel = signal.getChannel(platform::leadingInt(token));
        if (channel != nullptr) apply(*channel, std::string(token.substr(equals + 1)));
    }
}

double gainLimit(std::string_view text, double builtIn) {
    const double value = platform::leadingDouble(text);
    return value == 0.0 ? builtIn : value;
}

// One generator for the process, seeded once on first use.
int drawWorkingNumber() {
    static std::mt19937 generator(static_cast<unsigned>(
        std::random_device{}() ^
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())));
    std::uniform_int_distribution<int> draw(0, TRawFileHolterDatabase::kWorkingNumberCount - 1);
    return TRawFileHolterDatabase::kFirstWorkingNumber + draw(generator);
}

// The parse errors of one table load are caught so that the next table still
// loads; the tables already move a damaged file aside and rebuild it, so this
// guard only catches what they let through.
template <class Load>
void loadGuarded(std::string_view table, Load load) {
    try {
        load();
    } catch (const platform::XmlParseError& error) {
        platform::logWarning("storage", std::string(table) + " not loaded: " + error.what());
    }
}

// "a, b, c".
std::string joinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

template <class Part>
void destroyPart(Part*& part) {
    std::unique_ptr<Part> owned(std::exchange(part, nullptr));
}

// The database's own parts keep their changes; a part put in by hand does not.
template <class Part>
void addKeptChanges(std::vector<IKeptChanges*>& parts, Part* part) {
    if (auto* kept = dynamic_cast<IKeptChanges*>(part)) parts.push_back(kept);
}

}  // namespace

// --- object and folder ---

TRawFileHolterDatabase::TRawFileHolterDatabase()
    : rootFolder(preparedRootFolder()),
      studyTable(rootFolder),
      patientTable(rootFolder, &TSignalFileHeaderReader::readPatient),
      headingTable(rootFolder),
      colorTable(rootFolder / "COLORS"),
      auxTables(rootFolder),
      pending(rootFolder, rootFolder / TStudyArchive::kStagingFolder) {
    // Another program opening the folder, or changing its tables, waits for
    // this one's look at them: each takes back and rebuilds on what the other
    // has finished.
    const platform::FolderLock lock(rootFolder);
    removeLeftovers();
    const std::vector<std::string> setAsideBefore =
        platform::listEntries(rootFolder, kSetAsideMask);
    loadTables();
    takeBackInterruptedChanges();
    studyTable.rebuildIfItListsNone(
        [this](int number) { return pending.heldByRunningProcess(number); });
    patientTable.rebuildIfItListsNone(studyTable.patientNumbers());
    defaultReportOptions =
        std::make_unique<TDefaultReportOptions>(rootFolder / "DefaultReportOptions");
    noteTablesSetAside(setAsideBefore);
}

// A table sets aside what it cannot trust under "<table>.damaged-<stamp>";
// each new such name is one notice, also when what was set aside is no file
// (a folder or device in the table's place).
void TRawFileHolterDatabase::noteTablesSetAside(const std::vector<std::string>& before) {
    for (const std::string& name : platform::listEntries(rootFolder, kSetAsideMask)) {
        const std::string table = name.substr(0, name.find(".damaged-"));
        if (std::binary_search(before.begin(), before.end(), name) ||
            std::find(std::begin(kTableNames), std::end(kTableNames), table) ==
                std::end(kTableNames))
            continue;
        TStudyFileNotice notice;
        notice.problem = TStudyFileNotice::Problem::TableRebuilt;
        notice.file = table;
        notice.keptAs = (rootFolder / name).string();
        tableNotices.push_back(notice);
    }
}

std::vector<TStudyFileNotice> TRawFileHolterDatabase::takeTableNotices() {
    return std::exchange(tableNotices, {});
}

TRawFileHolterDatabase::~TRawFileHolterDatabase() {
    // The main window closes every study before it destroys the database; a
    // study still open here would otherwise leave its parts behind.
    while (!openStudies.empty()) closeStudy(openStudies.back().get());
}

fs::path TRawFileHolterDatabase::preparedRootFolder() {
    fs::path folder = platform::databaseFolder();
    if (!platform::lookAt(folder).folder())
        throw EHolterError("the study database folder is not there: " + folder.string());
    return folder;
}

// What a process killed in the middle of a save left behind: temporary files
// of the atomic replace, in the folder and in the staging folder, and the
// working signal files of a pre-processing that no running process holds.
void TRawFileHolterDatabase::removeLeftovers() {
    for (const fs::path& folder : {rootFolder, rootFolder / TStudyArchive::kStagingFolder})
        for (const fs::path& path : platform::removeAbandonedTemporaryFiles(folder))
            platform::logWarning("storage",
                                 "left over by an interrupted save, removed: " + path.string());
    for (const std::string& name : platform::listFiles(rootFolder, "*.ecg")) {
        const int number = platform::leadingInt(name);
        if (!isWorkingNumber(number) || name != TStudyArchive::fileName(number, "ecg") ||
            pending.heldByRunningProcess(number))
            continue;
        if (!deleteSignalFile(number)) continue;
        const std::string path = (rootFolder / name).string();
        platform::logWarning("storage",
                             "left over by an interrupted pre-processing, removed: " + path);
    }
}

bool TRawFileHolterDatabase::isWorkingNumber(int number) {
    return number >= kFirstWorkingNumber && number - kFirstWorkingNumber < kWorkingNumberCount;
}

void TRawFileHolterDatabase::loadTables() {
    // Patients load also when the studies failed: each table stands alone.
    loadGuarded("STUDIES", [this] { studyTable.loadStudyTable(); });
    loadGuarded("PATIENTS", [this] { patientTable.loadPatientTable(); });
    loadGuarded("HEADINGS", [this] { headingTable.loadHeadingTable(headings); });
    loadGuarded("COLORS", [this] { colorTable.load(); });
    loadGuarded("AUXTABLES", [this] { auxTables.loadAuxTables(*this); });
}

// The files go first: on a full disk they make the room the table rewrites
// need, and the mark stays until the records are gone too.
void TRawFileHolterDatabase::takeBackInterruptedChanges() {
    const TStoredStudyCheck stored(rootFolder, studyTable, pending);
    for (const int number : pending.abandoned()) {
        if (pending.marksUnconfirmedRemoval(number) && !isListed(number) &&
            !relistUndeletedStudy(number))
            continue;
        if (pending.marksRemoval(number)) {
            if (isListed(number))
                keepUndeletedStudy(number);
            else
                takeOut(number, "by an interrupted deletion");
            continue;
        }
        const TStoredStudyCheck::Judgement judged = stored.judge(number);
        switch (judged.verdict) {
            case TStoredStudyCheck::Verdict::Whole:
                keepStoredStudy(number);
                break;
            case TStoredStudyCheck::Verdict::Unfinished:
                takeOut(number, "by an interrupted change");
                break;
            case TStoredStudyCheck::Verdict::Unknown:
                leaveInDoubt(number, judged.doubt);
                break;
        }
    }
}

// A file that cannot be read now may read at the next start (a share that
// hiccups, a disk that recovers): until then the study keeps its files, its
// records and its mark, which has that start judge it again.
void TRawFileHolterDatabase::leaveInDoubt(int number, const std::string& doubt) {
    platform::logWarning("storage",
                         "study " + platform::formatInt(number) +
                             " was left marked by an interrupted change and cannot be judged "
                             "stored whole or not (" +
                             doubt + "): it is kept as it is and judged again at the next start");
}

// The files go first, as above; the mark stays until the records are gone,
// and while a file is left that could not be removed, for the next start to
// remove it.
void TRawFileHolterDatabase::takeOut(int number, const std::string& leftBy) {
    const std::vector<std::string> left = pending.removeFiles(number);
    studyTable.remove(number);
    patientTable.deletePatient(number);
    if (left.empty()) pending.end(number);
    platform::logWarning(
        "storage", "study " + platform::formatInt(number) + " was left half made or half removed " +
                       leftBy + " and is taken out" +
                       (left.empty() ? std::string()
                                     : "; files left for the next start: " + joinedNames(left)));
}

// A deletion whose record goes first and that is still listed removed
// nothing: it was refused (or cut short before its first step), and the
// study is whole.
void TRawFileHolterDatabase::keepUndeletedStudy(int number) {
    pending.end(number);
    platform::logWarning("storage", "study " + platform::formatInt(number) +
                                        " was left marked by a deletion that never removed its "
                                        "record and is kept");
}

// A deletion whose record's removal was never confirmed told no one the
// study deleted: its table rewrite was refused and made late all the same
// (a network folder that performs a rename after the program gave it up),
// or its process died as the rewrite was done. Nothing else of the study
// was removed: it is listed again from its document, with its patient, and
// judged then as a study listed. A document that cannot be read, or names
// another study, keeps the study as it is, unlisted and marked, for a later
// start: false.
bool TRawFileHolterDatabase::relistUndeletedStudy(int number) {
    const fs::path document = studyFilePath(number, "study");
    StudyData record;
    if (!::readStudyFile(document, record) || record.id != number) {
        leaveInDoubt(number, "its record is gone from STUDIES and its document " +
                                 document.string() + " cannot be read as its own");
        return false;
    }
    studyTable.store(record);
    keepPatientOf(number);
    platform::logWarning("storage", "study " + platform::formatInt(number) +
                                        " was left unlisted by a deletion never confirmed and "
                                        "is listed again");
    return true;
}

bool TRawFileHolterDatabase::isListed(int number) const {
    const auto& records = studyTable.records();
    return std::any_of(records.begin(), records.end(),
                       [number](const StudyData& record) { return record.id == number; });
}

// The save stores the patient after the study: a process that died between
// the two leaves the patient its recording's header names.
void TRawFileHolterDatabase::keepStoredStudy(int number) {
    keepPatientOf(number);
    pending.end(number);
    platform::logWarning("storage", "study " + platform::formatInt(number) +
                                        " was stored whole before its change was cut short and "
                                        "is kept");
}

void TRawFileHolterDatabase::keepPatientOf(int number) {
    PatientData patient;
    if (!patientTable.findPatient(number, patient) &&
        TSignalFileHeaderReader::readPatient(studyFilePath(number, "ecg"), patient)) {
        patient.id = number;
        patientTable.appendPatient(patient);
    }
}

fs::path TRawFileHolterDatabase::studyFilePath(int number, std::string_view extension) const {
    return rootFolder / TStudyArchive::fileName(number, extension);
}

// --- studies ---

THolterStudy* TRawFileHolterDatabase::createStudy(StudyData& record) {
    const platform::heldFolders::WriteOperation operation;
    // A creation that fails is undone: what its parts could not save is no loss.
    const platform::unsavedWork::Dropping undone;
    THolterStudy* study = TStudyCreator(*this, studyTable).create(record);
    creations.insert(study->id);
    return study;
}

THolterStudy* TRawFileHolterDatabase::createStudyWithPatient(StudyData& record,
                                                             PatientData& patient) {
    const platform::heldFolders::WriteOperation operation;
    // A creation that fails is undone: what its parts could not save is no loss.
    const platform::unsavedWork::Dropping undone;
    THolterStudy* study = TStudyCreator(*this, studyTable).create(record, &patient);
    creations.insert(study->id);
    return study;
}

THolterStudy* TRawFileHolterDatabase::openStudy(int number) {
    // Its calls on the folder get one bound in all (platform/door/HeldCalls.h).
    const platform::heldFolders::WriteOperation operation;
    // Notices of an earlier open nobody asked for (an archive restore) are
    // not this study's.
    openNotices.clear();
    refuseLeftStudy(number);
    return TStudyOpener(*this).open(number);
}

void TRawFileHolterDatabase::saveStudy(THolterStudy* study) {
    const platform::heldFolders::WriteOperation operation;
    if (study == nullptr) throw EFormError("TRawFileHolterDatabase::saveStudy : no study");
    const int number = study->id;
    // A study under a change of this program (a creation, a restore) saved
    // as acquired or processed is noted stored in its mark once its document
    // and its recording's header are written, before the table says so: a
    // process that dies after the table leaves a study the next open keeps
    // (TStoredStudyCheck), one that dies before it a study still new, or a
    // restore not renumbered, which it takes out.
    const bool noting = study->status != THolterStudy::NEW_STUDY && pending.holds(number) &&
                        !pending.notesStored(number);
    try {
        TStudySaver(*this, studyTable, patientTable).save(*study, [&] {
            if (noting)
                pending.noteStored(number, platform::lookAt(studyFilePath(number, "ecg")).size);
        });
    } catch (...) {
        noteIfStored(number);
        if (isOpen(study)) unsavedRecords.insert(study);
        throw;
    }
    unsavedRecords.erase(study);
    noteIfStored(number);
    if (study->status != THolterStudy::NEW_STUDY && creations.erase(number) > 0)
        pending.end(number);
}

// What the next open will keep is never told as left for it to take out.
void TRawFileHolterDatabase::noteIfStored(int number) {
    const auto& records = studyTable.records();
    if (pending.notesStored(number) &&
        std::any_of(records.begin(), records.end(), [number](const StudyData& record) {
            return record.id == number && record.status != THolterStudy::NEW_STUDY;
        }))
        stored.insert(number);
}

THolterStudy* TRawFileHolterDatabase::addOpenStudy(std::unique_ptr<THolterStudy> study) {
    openStudies.push_back(std::move(study));
    return openStudies.back().get();
}

bool TRawFileHolterDatabase::isStudyOpen(int number) {
    return std::any_of(openStudies.begin(), openStudies.end(),
                       [number](const auto& study) { return study->id == number; });
}

// No change in progress holds a study under a mark of this object that is
// neither open (a creation under way) nor a working signal file, nor stored
// whole, nor left by a deletion that told its user what it did (the next
// open judges that mark).
bool TRawFileHolterDatabase::leftUnfinished(int number) {
    return pending.holds(number) && !isWorkingNumber(number) && !isStudyOpen(number) &&
           !stored.contains(number) && !toldDeletions.contains(number);
}

std::vector<int> TRawFileHolterDatabase::takeStudiesLeftForNextStart() {
    std::vector<int> left;
    for (const int number : pending.heldNumbers())
        if (leftUnfinished(number) && toldLeft.insert(number).second) left.push_back(number);
    return left;
}

bool TRawFileHolterDatabase::isStudyLeft(int number) {
    return toldLeft.contains(number) && leftUnfinished(number);
}

bool TRawFileHolterDatabase::hasStudiesLeft() {
    const std::vector<int> numbers = pending.heldNumbers();
    return std::any_of(numbers.begin(), numbers.end(),
                       [this](int number) { return isStudyLeft(number); });
}

void TRawFileHolterDatabase::takeOutLeftStudies() {
    const platform::heldFolders::WriteOperation operation;
    for (const int number : pending.heldNumbers()) {
        if (!isStudyLeft(number)) continue;
        creations.erase(number);
        takeOut(number, "by a road of this program");
    }
}

// In the words the road's box used.
void TRawFileHolterDatabase::refuseLeftStudy(int number) {
    if (isStudyLeft(number))
        throw EHolterError(fillPrintfTemplate(
            platform::translate("El estudio %s quedó a medias en la base de estudios: se quitará "
                                "en cuanto la carpeta vuelva a responder, o si no la próxima "
                                "vez que se inicie el programa."),
            {platform::formatInt(number)}));
}

void TRawFileHolterDatabase::closeStudy(THolterStudy* study) {
    // The saves of the study's parts (their destructors) are one operation.
    const platform::heldFolders::WriteOperation operation;
    // Only a study of the list is destroyed: another object that merely has
    // the number of an open study is not the database's to delete.
    const auto found = std::find_if(openStudies.begin(), openStudies.end(),
                                    [study](const auto& open) { return open.get() == study; });
    if (study == nullptr || found == openStudies.end()) return;
    std::unique_ptr<THolterStudy> owned = std::move(*found);
    openStudies.erase(found);
    unsavedRecords.erase(study);
    destroyParts(*owned);
}

// The record first: named by the file its save writes first.
std::vector<std::string> TRawFileHolterDatabase::unsavedChanges(THolterStudy* study) {
    std::vector<std::string> names;
    if (unsavedRecords.contains(study))
        names.push_back(platform::unsavedWork::named(
            platform::translate("los datos del estudio (%s)"), studyFilePath(study->id, "study")));
    for (IKeptChanges* part : keptChangesOf(study))
        if (part->hasChanges()) names.push_back(part->changesName());
    return names;
}

void TRawFileHolterDatabase::saveChanges(THolterStudy* study) {
    const platform::heldFolders::WriteOperation operation;
    if (unsavedRecords.contains(study)) saveStudy(study);
    for (IKeptChanges* part : keptChangesOf(study)) part->saveChanges();
}

void TRawFileHolterDatabase::dropChanges(THolterStudy* study) {
    unsavedRecords.erase(study);
    for (IKeptChanges* part : keptChangesOf(study)) part->dropChanges();
}

bool TRawFileHolterDatabase::isOpen(const THolterStudy* study) const {
    return std::any_of(openStudies.begin(), openStudies.end(),
                       [study](const auto& owned) { return owned.get() == study; });
}

// The parts are saved in the order they are destroyed in.
std::vector<IKeptChanges*> TRawFileHolterDatabase::keptChangesOf(THolterStudy* study) const {
    if (study == nullptr) return {defaultReportOptions.get()};
    std::vector<IKeptChanges*> parts;
    if (!isOpen(study)) return parts;
    addKeptChanges(parts, study->editedResults);
    addKeptChanges(parts, study->reportData);
    addKeptChanges(parts, study->events);
    addKeptChanges(parts, study->classification);
    addKeptChanges(parts, study->beats);
    return parts;
}

// Each part may need the ones made before it, so they go in reverse order.
void TRawFileHolterDatabase::destroyParts(THolterStudy& study) {
    destroyPart(study.editedResults);
    destroyPart(study.reportData);
    destroyPart(study.events);
    destroyPart(study.classification);
    destroyPart(study.beats);
    destroyPart(study.signal);
}

void TRawFileHolterDatabase::deleteStudy(int number) {
    const platform::heldFolders::WriteOperation operation;
    deletionRemovedAny = false;
    deletionLeft.clear();
    deletionNumber = number;
    if (isStudyOpen(number)) return;
    toldDeletions.erase(number);
    // A change of this object under way (a creation) stays its own to end or
    // take out, whatever becomes of its removal.
    const bool changedHere = pending.holds(number);
    // A study still in creation is removed under its creation's mark.
    creations.erase(number);
    // The record goes first, so that a deletion that fails never leaves a
    // registered study without its files; only a disk too full for the two
    // table rewrites has the study's files go first to make the room. Under
    // the mark, which needs no space, a deletion cut short either way is
    // finished by the next open, once its record's removal is confirmed.
    const bool freeFirst = freeSpace() < tableRewriteRoom();
    beginRemovalOnAnyDisk(number, freeFirst);
    deletionRemovedAny = freeFirst;
    if (freeFirst) {
        // Its mark notes no stored study any more: the next open takes out
        // what the removal leaves.
        stored.erase(number);
        pending.removeFiles(number);
    }
    bool recordGone = false;
    try {
        studyTable.remove(number);
        recordGone = true;
        stored.erase(number);
        deletionRemovedAny = true;
        // Until its mark says the record's removal is confirmed, the next
        // open lists the study again: a rewrite refused may still be made.
        pending.confirmRemoval(number);
    } catch (...) {
        if (!freeFirst && !recordGone) endRefusedRemoval(number);
        if (!changedHere && pending.holds(number)) toldDeletions.insert(number);
        throw;
    }
    tidyDeletedStudy(number);
    if (!changedHere && pending.holds(number)) toldDeletions.insert(number);
}

// Refused before its record went, a removal whose record goes first removed
// nothing. Its mark goes; one that cannot go says what it is, and the next
// open keeps the study (or judges the change it took over as before). The
// refusal is what the deletion tells, not a folder's refusal of the mark's
// end that follows it.
void TRawFileHolterDatabase::endRefusedRemoval(int number) {
    try {
        pending.end(number);
    } catch (const platform::EFolderRefused&) {
    }
}

// With its record gone the study is: what else it had (its files, its
// patient record, its mark) is taken away as far as the disk lets, and what
// the disk fails to take away stays under the mark for the next open to
// finish, the deletion done all the same. A folder that refuses the writes
// (held no more, out of reach) is told as such: it refuses every write
// after, and what it refused is the next holder's to finish.
void TRawFileHolterDatabase::tidyDeletedStudy(int number) {
    deletionLeft = pending.removeFiles(number);
    try {
        patientTable.deletePatient(number);
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError& error) {
        platform::logWarning("storage", "patient of deleted study " + platform::formatInt(number) +
                                            " left for the next start: " + error.what());
        deletionLeft.push_back(patientTable.tablePath().filename().string());
    }
    if (deletionLeft.empty()) pending.end(number);
}

std::string TRawFileHolterDatabase::lastDeletionLeftText() const {
    if (deletionLeft.empty()) return {};
    return fillPrintfTemplate(
        platform::translate("El estudio %s se borró, pero no se pudo quitar todo lo que tenía "
                            "(%s): se quitará la próxima vez que se inicie el programa."),
        {platform::formatInt(deletionNumber), joinedNames(deletionLeft)});
}

// A drive too full even for the staging folder of the removal's mark (ext4
// needs a block for a new folder) gets the room from the study's recording,
// its bulk, cut to its header first: a removal cut short there leaves the
// study listed without samples, never a study whose files are gone. Only a
// mark refused for want of blocks, on a drive the estimate finds full, costs
// the recording: on a drive out of file entries too the cut would make no
// room for the mark, and it and any other failure leave the recording whole.
void TRawFileHolterDatabase::beginRemovalOnAnyDisk(int number, bool driveFull) {
    try {
        pending.beginRemoval(number, driveFull);
    } catch (const ESystemCallError& error) {
        if (!driveFull || !platform::isDriveFull(error.error()) ||
            platform::outOfFileEntries(rootFolder))
            throw;
        const fs::path recording = studyFilePath(number, "ecg");
        if (platform::lookAt(recording).size > kSignalHeaderSize) {
            deletionRemovedAny = true;
            platform::truncateFile(recording, kSignalHeaderSize);
        }
        pending.beginRemoval(number, driveFull);
    }
}

// What the atomic replace of both tables may take at once, with room to spare
// for the file system's own blocks.
std::uintmax_t TRawFileHolterDatabase::tableRewriteRoom() const {
    constexpr std::uintmax_t kMargin = 256 * 1024;
    std::uintmax_t room = kMargin;
    for (const char* table : {"STUDIES", "PATIENTS"}) {
        room += platform::lookAt(rootFolder / table).size;
    }
    return room;
}

namespace {

int highestPatientId(const TPatientTable& patients) {
    int highest = 0;
    for (const THolterDatabase::PatientData& record : patients.records())
        highest = std::max(highest, record.id);
    return highest;
}

int numberAbove(int highest) {
    if (highest == INT_MAX) throw EHolterError("no study number left");
    return highest + 1;
}

// Files left under a number no table lists (a study whose record was lost)
// are neither overwritten nor deleted, and a number another program has
// marked is its change: such numbers are passed over.
int firstFree(const TPendingStudies& pending, int number) {
    while (pending.hasLeftoverFiles(number) || pending.markedElsewhere(number))
        number = numberAbove(number);
    return number;
}

}  // namespace

int TRawFileHolterDatabase::nextStudyId() {
    refreshTables();
    return firstFree(pending, numberAbove(std::max(studyTable.highestStudyId(),
                                                   highestPatientId(patientTable))));
}

// Every change of the tables is made under the folder lock, and a program
// writes a number into its tables before it lets go of the number's mark:
// under the lock, a number above both tables, unmarked and without files is
// free. A mark is only ever claimed for such a number, so that the mark a
// killed program leaves covers its own change alone, never a study another
// program has finished with that number.
int TRawFileHolterDatabase::claimStudyNumber() {
    const platform::FolderLock lock(rootFolder);
    int number = nextStudyId();
    while (!pending.claim(number)) number = firstFree(pending, numberAbove(number));
    // A number left once and given out again is told anew when left again.
    toldLeft.erase(number);
    stored.erase(number);
    return number;
}

// Another program on the same folder may have changed the tables since
// they were read.
void TRawFileHolterDatabase::refreshTables() {
    studyTable.refresh();
    patientTable.refresh();
}

// --- working signal files ---

int TRawFileHolterDatabase::createSignalFile(THolterStudy* study) {
    if (study == nullptr || study->signal == nullptr)
        throw EFormError("TRawFileHolterDatabase::createSignalFile : no study signal");
    TSignal& source = *study->signal;
    const auto version = study->deviceProperties.find("version");
    source.setMarkerFromVersion(version != study->deviceProperties.end() ? version->second : "1");

    const int number = claimWorkingNumber();
    const fs::path path = studyFilePath(number, "ecg");
    try {
        TRawFileSignal<signed char> working(path.c_str(), source.getChannelCount(),
                                            source.getSampleRate(), kSignalHeaderSize, kCreate);
        for (int i = 0; i < source.getChannelCount(); ++i)
            working.getChannel(i)->setName(source.getChannel(i)->getName());
        TSignalFileHeaderWriter::store(*study, working);
    } catch (...) {
        deleteSignalFile(number);
        throw;
    }
    return number;
}

// The number is taken by creating its file exclusively, so two programs (or
// a file appearing meanwhile) can never be handed the same name. Its mark
// comes first, so that a working file never exists unmarked while this
// process makes it: the next open sweeps it when the process dies.
int TRawFileHolterDatabase::claimWorkingNumber() {
    for (int attempt = 0; attempt < kWorkingNumberTries; ++attempt) {
        const int number = drawWorkingNumber();
        if (!pending.claim(number)) continue;
        const fs::path path = studyFilePath(number, "ecg");
        const int fd = platform::openForWriting(path, platform::Opening::CreateNew, 0644);
        if (fd >= 0) {
            platform::closeFile(fd, path);
            return number;
        }
        const int cause = errno;
        pending.end(number);
        if (cause != EEXIST)
            platform::failWriting("error creating file: " + path.string(), "open", cause, path);
    }
    throw EHolterError("no free working signal file number");
}

std::unique_ptr<TSignal> TRawFileHolterDatabase::openSignalFile(int number) {
    const fs::path path = studyFilePath(number, "ecg");
    if (!platform::fileExists(path)) throw EHolterError("error opening file: " + path.string());
    StudyData study;
    PatientData patient;
    TSignalFileHeaderReader::readStudyAndPatient(path, study, patient);
    TSignalFileHeaderReader::checkFormat(study, path);
    auto signal = std::make_unique<TRawFileSignal<signed char>>(
        path.c_str(), platform::leadingInt(study.ECGChannels),
        platform::leadingInt(study.ECGSamplingRate), kSignalHeaderSize, kOpenExisting);
    nameChannelsByNumber(*signal);
    applyChannelNames(study, signal.get());
    return signal;
}

void TRawFileHolterDatabase::closeSignal(std::unique_ptr<TSignal>) {}

bool TRawFileHolterDatabase::deleteSignalFile(int number) {
    const fs::path path = studyFilePath(number, "ecg");
    const bool deleted = platform::fileExists(path) && platform::deleteFile(path);
    if (isWorkingNumber(number) && !platform::fileExists(path)) pending.end(number);
    return deleted;
}

bool TRawFileHolterDatabase::renameSignalFile(int from, int to) {
    const fs::path source = studyFilePath(from, "ecg");
    if (!platform::fileExists(source)) return false;
    // The study's recording is replaced only by one on the disk: a failed
    // flush keeps the recording it had.
    std::error_code error = platform::flushWrittenFile(source);
    if (!error) error = platform::renameFile(source, studyFilePath(to, "ecg"));
    if (!error) platform::flushFolderOfReplaced(rootFolder);
    if (error)
        platform::logError("storage",
                           "rename of " + source.string() + " failed: " + error.message());
    else if (isWorkingNumber(from))
        pending.end(from);
    return !error;
}

// --- parts of a study ---

std::unique_ptr<TRawFileSignal<signed char>> TRawFileHolterDatabase::makeSignal(
    const std::string& path, const StudyData& record, int mode) {
    auto signal = std::make_unique<TRawFileSignal<signed char>>(
        path.c_str(), platform::leadingInt(record.ECGChannels),
        platform::leadingInt(record.ECGSamplingRate), kSignalHeaderSize, mode);
    signal->setPacemaker(record.PaceMakerFlag);
    signal->setResolution(platform::leadingInt(record.ECGResolution));
    signal->setRange(gainLimit(record.ECGGainMin, kBuiltInGainMin),
                     gainLimit(record.ECGGainMax, kBuiltInGainMax));
    nameChannelsByNumber(*signal);
    applyChannelNames(record, signal.get());
    applyChannelGains(record, signal.get());
    return signal;
}

std::unique_ptr<TRawFileSignal<signed char>> TRawFileHolterDatabase::createSignal(
    const std::string& path, const StudyData& record) {
    return makeSignal(path, record, kCreate);
}

std::unique_ptr<TSignal> TRawFileHolterDatabase::openSignal(const std::string& path,
                                                            const StudyData& record) {
    return makeSignal(path, record, kOpenExisting);
}

std::unique_ptr<TRawFileBeatList> TRawFileHolterDatabase::createBeatList(TSignal* signal,
                                                                         const std::string& path) {
    return std::make_unique<TRawFileBeatList>(signal, path.c_str(), kCreate);
}

std::unique_ptr<TFixedRecordBeatList> TRawFileHolterDatabase::openBeatFile(
    TSignal* signal, const std::string& path) {
    if (TRawFileBeatList::getFileVersion(path.c_str()) == 0)
        return std::make_unique<TRawFileBeatListV00>(signal, path.c_str(), kOpenExisting);
    return std::make_unique<TRawFileBeatList>(signal, path.c_str(), kOpenExisting);
}

std::unique_ptr<TBeatList> TRawFileHolterDatabase::openBeatList(TSignal* signal,
                                                                const std::string& path) {
    return openBeatFile(signal, path);
}

std::unique_ptr<TRawFileBeatClassification> TRawFileHolterDatabase::createBeatClassification(
    TSignal* signal, TBeatList* beats, const std::string& path) {
    return std::make_unique<TRawFileBeatClassification>(signal, beats, path.c_str(), kCreate);
}

std::unique_ptr<TRawFileBeatClassification> TRawFileHolterDatabase::openClassFile(
    TSignal* signal, TBeatList* beats, const std::string& path) {
    return std::make_unique<TRawFileBeatClassification>(signal, beats, path.c_str(), kOpenExisting);
}

std::unique_ptr<TBeatClassification> TRawFileHolterDatabase::openBeatClassification(
    TSignal* signal, TBeatList* beats, const std::string& path) {
    return openClassFile(signal, beats, path);
}

std::unique_ptr<TRawFileHolterEventList> TRawFileHolterDatabase::createEventList(
    TSignal* signal, const std::string& path) {
    return std::make_unique<TRawFileHolterEventList>(signal, path.c_str(), kCreate);
}

std::unique_ptr<TRawFileHolterEventList> TRawFileHolterDatabase::openEventList(
    TSignal* signal, const std::string& path) {
    return std::make_unique<TRawFileHolterEventList>(signal, path.c_str(), kOpenExisting);
}

template <class Open, class Create>
auto TRawFileHolterDatabase::openOrSetAside(const std::string& path,
                                            TStudyFileNotice::Problem problem, Open open,
                                            Create create) {
    try {
        return open();
    } catch (const platform::XmlParseError& error) {
        const fs::path aside = platform::moveDamagedFileAside(path);
        TStudyFileNotice notice;
        notice.problem = problem;
        notice.keptAs = aside.string();
        openNotices.push_back(notice);
        platform::logWarning("storage", std::string(error.what()) + "; kept as " + aside.string() +
                                            ", the study goes on with a new one");
        return create();
    }
}

std::unique_ptr<TXmlFileHolterReportData> TRawFileHolterDatabase::createReportData(
    const std::string& path) {
    auto report = std::make_unique<TXmlFileHolterReportData>(path, true);
    defaultReportOptions->applyTo(*report);
    return report;
}

std::unique_ptr<TXmlFileHolterReportData> TRawFileHolterDatabase::openReportData(
    const std::string& path) {
    return openOrSetAside(
        path, TStudyFileNotice::Problem::ReportDataReplaced,
        [&] { return std::make_unique<TXmlFileHolterReportData>(path, false); },
        [&] { return createReportData(path); });
}

std::unique_ptr<TXmlFileHolterEditedResults> TRawFileHolterDatabase::createEditedResults(
    const std::string& path) {
    return std::make_unique<TXmlFileHolterEditedResults>(path, true);
}

std::unique_ptr<TXmlFileHolterEditedResults> TRawFileHolterDatabase::openEditedResults(
    const std::string& path) {
    return openOrSetAside(
        path, TStudyFileNotice::Problem::EditedResultsReplaced,
        [&] { return std::make_unique<TXmlFileHolterEditedResults>(path, false); },
        [&] { return createEditedResults(path); });
}

std::vector<TStudyFileNotice> TRawFileHolterDatabase::takeOpenNotices() {
    return std::exchange(openNotices, {});
}

void TRawFileHolterDatabase::noteOpenProblems(const std::vector<TStudyFileNotice>& notices) {
    openNotices.insert(openNotices.end(), notices.begin(), notices.end());
}

void TRawFileHolterDatabase::applyChannelNames(const StudyData& record, TSignal* signal) {
    forEachChannelToken(
        record.ECGChannelNames, ",;", *signal,
        [](TChannel& channel, const std::string& name) { channel.setName(name.c_str()); });
}

// The gain list is split at ";" only: a "," stays in the number, which then
// reads up to it ("0=1,50;" gives 1.0).
void TRawFileHolterDatabase::applyChannelGains(const StudyData& record, TSignal* signal) {
    forEachChannelToken(record.ECGChannelGains, ";", *signal,
                        [](TChannel& channel, const std::string& text) {
                            const double gain = platform::leadingDouble(text);
                            channel.setRange(-gain, gain);
                        });
}

// --- patients and cursors ---

void TRawFileHolterDatabase::addPatient(PatientData& record) {
    const int number = claimStudyNumber();
    try {
        patientTable.addPatient(record, number);
    } catch (...) {
        pending.end(number);
        throw;
    }
    pending.end(number);
}

void TRawFileHolterDatabase::appendPatient(const PatientData& record) {
    patientTable.appendPatient(record);
}

void TRawFileHolterDatabase::updatePatient(const PatientData& record) {
    patientTable.updatePatient(record);
}

void TRawFileHolterDatabase::deletePatient(int number) { patientTable.deletePatient(number); }

bool TRawFileHolterDatabase::findPatient(int number, PatientData& out) {
    return patientTable.findPatient(number, out);
}

// A study a road left unfinished is no study to offer: the walk passes it over.
bool TRawFileHolterDatabase::getFirstStudy(StudyData& out) {
    StudyData record;
    if (!studyTable.getFirstStudy(record)) return false;
    if (!isStudyLeft(record.id)) {
        out = record;
        return true;
    }
    return getNextStudy(out);
}

bool TRawFileHolterDatabase::getNextStudy(StudyData& out) {
    StudyData record;
    do {
        if (!studyTable.getNextStudy(record)) return false;
    } while (isStudyLeft(record.id));
    out = record;
    return true;
}

bool TRawFileHolterDatabase::getFirstPatient(PatientData& out) {
    return patientTable.getFirstPatient(out);
}

bool TRawFileHolterDatabase::getNextPatient(PatientData& out) {
    return patientTable.getNextPatient(out);
}

void TRawFileHolterDatabase::rebuildStudyTable() { studyTable.rebuildStudyTable(); }

void TRawFileHolterDatabase::rebuildPatientTable() { patientTable.rebuildPatientTable(); }

void TRawFileHolterDatabase::saveAuxTables() { auxTables.saveAuxTables(*this); }

void TRawFileHolterDatabase::saveHeadingTable() { headingTable.saveHeadingTable(headings); }

// --- settings ---

std::string TRawFileHolterDatabase::getDefaultConfigValue(const std::string& key) {
    return TSettingsStore::defaultValue(key);
}

std::string TRawFileHolterDatabase::readConfigValue(const std::string& key) {
    std::string value = settingsStore.readStoredValue(key);
    return value.empty() ? getDefaultConfigValue(key) : value;
}

void TRawFileHolterDatabase::writeConfigValue(const std::string& key, const std::string& value) {
    settingsStore.writeValue(key, value);
}

// --- default report options ---

// Written at once, so that a database that cannot be written says so to the
// caller instead of losing the option unseen at its end.
void TRawFileHolterDatabase::setDefaultReportOption(const std::string& key,
                                                    const std::string& value) {
    setDefaultReportOptions({{key, value}});
}

void TRawFileHolterDatabase::setDefaultReportOptions(
    const std::vector<std::pair<std::string, std::string>>& options) {
    bool changed = false;
    for (const auto& [key, value] : options) {
        if (defaultReportOptions->get(key) == value) continue;
        defaultReportOptions->set(key, value);
        changed = true;
    }
    if (changed) defaultReportOptions->save();
}

std::string TRawFileHolterDatabase::getDefaultReportOption(const std::string& key) {
    return defaultReportOptions->get(key);
}

void TRawFileHolterDatabase::resetDefaultReportOptions() { defaultReportOptions->reset(); }

// --- colour groups ---

EcgColorData* TRawFileHolterDatabase::findColorGroup(const std::string& name) {
    return colorTable.find(name);
}

bool TRawFileHolterDatabase::addColorGroup(const std::string& source, const std::string& name) {
    return colorTable.add(source, name);
}

bool TRawFileHolterDatabase::deleteColorGroup(const std::string& name) {
    return colorTable.remove(name);
}

void TRawFileHolterDatabase::saveColorTable() { colorTable.save(); }

const char* TRawFileHolterDatabase::firstColorGroupName() { return colorTable.firstName(); }

const char* TRawFileHolterDatabase::nextColorGroupName() { return colorTable.nextName(); }

EcgColorData* TRawFileHolterDatabase::colorGroupInUse(const std::string& name) {
    return colorTable.groupInUse(name);
}

// --- archives ---

void TRawFileHolterDatabase::saveArchive(const std::vector<std::string>& numbers,
                                         const std::string& path, IArchiveProgress* progress) {
    const platform::heldFolders::WriteOperation operation;
    for (const std::string& number : numbers) refuseLeftStudy(platform::leadingInt(number));
    TStudyArchive(*this).saveArchive(numbers, path, progress);
}

int TRawFileHolterDatabase::loadArchive(const std::string& path, IArchiveProgress* progress) {
    const platform::heldFolders::WriteOperation operation;
    // A restored study whose parts cannot be saved is undone with the restore.
    const platform::unsavedWork::Dropping undone;
    return TStudyArchive(*this).loadArchive(path, progress);
}

void TRawFileHolterDatabase::importStudyFiles(const std::string& fileMask) {
    const platform::heldFolders::WriteOperation operation;
    // A restored study whose parts cannot be saved is undone with the restore.
    const platform::unsavedWork::Dropping undone;
    TStudyArchive(*this).importStudyFiles(fileMask);
}

std::uint64_t TRawFileHolterDatabase::freeSpace() const {
    return platform::freeSpace(rootFolder).value_or(UINT64_MAX);
}

bool TRawFileHolterDatabase::readStudyFile(const fs::path& path, StudyData& record) {
    return ::readStudyFile(path, record);
}

void TRawFileHolterDatabase::writeStudyFile(const fs::path& path, const StudyData& record) {
    ::writeStudyFile(path, record);
}

void TRawFileHolterDatabase::appendStudy(const StudyData& record) { studyTable.append(record); }

void TRawFileHolterDatabase::removeStudyRecord(int number) {
    studyTable.remove(number);
    // Unlisted, a study is not kept by the next open.
    stored.erase(number);
}

// A restored study is opened, given its new patient number and saved, which
// rewrites its ".study", its table entries and its signal-file header under
// the new number.
void TRawFileHolterDatabase::resaveStudy(int number) {
    THolterStudy* study = openStudy(number);
    if (study == nullptr) throw EHolterError("study not found: " + platform::formatInt(number));
    try {
        study->patientId = number;
        saveStudy(study);
    } catch (...) {
        closeStudy(study);
        throw;
    }
    closeStudy(study);
}

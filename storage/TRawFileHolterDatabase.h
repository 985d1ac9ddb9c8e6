#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/THolterDatabase.h"
#include "storage/IStudyArchiveStore.h"
#include "storage/TAuxTables.h"
#include "storage/TColorTable.h"
#include "storage/THeadingTable.h"
#include "storage/TPatientTable.h"
#include "storage/TPendingStudies.h"
#include "storage/TSettingsStore.h"
#include "storage/TStudyTable.h"

class IKeptChanges;
class TDefaultReportOptions;
class TFixedRecordBeatList;
class THolterEventList;
class TRawFileBeatClassification;
class TRawFileBeatList;
class TRawFileHolterEventList;
class TXmlFileHolterEditedResults;
class TXmlFileHolterReportData;
template <class T>
class TRawFileSignal;

// The study database and settings store of the program, kept in one folder
// (platform::databaseFolder(), which the hold's taker makes, never this
// object: a missing folder throws): the tables "STUDIES",
// "PATIENTS", "HEADINGS", "AUXTABLES", "COLORS", "DefaultReportOptions" and
// seven files per study named by its number in eight digits ("00000042.ecg").
// The settings live in the INI file of the DB registry key (TSettingsStore).
//
// The object composes one collaborator per table and forwards the interface
// to them. Every change of a table writes it at once through an atomic
// replace; a table that does not parse is moved aside under a dated name and
// rebuilt as if missing, never overwritten. One program at a time uses the
// folder: the caller, program or tool, takes its hold first
// (platform::takeDatabaseHold). The rest stays as a second line, which tests
// that open one folder from two databases rely on: a
// study or patient table change first reads what was written since, under a
// lock on the folder, and every change of a study's files is marked by a
// claim that no other program can take meanwhile.
//
// Objects returned by the factories belong to the caller. Studies handed out
// by study open or creation belong to the database until closeStudy, which
// destroys them with their six parts. A study's creation, save, close (its
// parts' saves) and deletion, and an archive's save, restore or import, is
// each one write operation (platform/door/WriteOperation.h): while the folder
// cannot be reached it gets one answer, its cleanup asking nothing more.
// One object per process; UI thread only.
class TRawFileHolterDatabase : public THolterDatabase, public IStudyArchiveStore {
public:
    // Extensions of the seven per-study files, in deletion order.
    static constexpr std::string_view kStudyExtensions[] = {"study",  "ecg",    "beats",  "class",
                                                            "events", "report", "results"};
    // What makes a folder a database to open (platform::takeDatabaseHold):
    // any of its tables, or study documents alone, from which the tables
    // are rebuilt.
    static constexpr std::string_view kDatabaseFiles[] = {
        "STUDIES", "PATIENTS", "HEADINGS", "COLORS", "AUXTABLES", "DefaultReportOptions",
        "*.study"};
    // The tables' file names: the database files but the documents' mask.
    static constexpr std::span<const std::string_view> kTableNames =
        std::span(kDatabaseFiles).first<std::size(kDatabaseFiles) - 1>();
    static constexpr int kSignalHeaderSize = 4096;
    // Working signal files are numbered apart from studies; each is marked
    // as a pending change of its number while it exists.
    static constexpr int kFirstWorkingNumber = 10000000;
    static constexpr int kWorkingNumberCount = 10000000;
    static bool isWorkingNumber(int number);

    // Throws EHolterError when the folder is missing (never made here),
    // removes the temporary files that interrupted saves of ended processes
    // left and the working signal files no running process holds, loads STUDIES, PATIENTS,
    // HEADINGS, COLORS and AUXTABLES in that order, each under its own guard
    // against parse errors, takes out whole every study whose change an
    // ended process left unfinished (TPendingStudies) and keeps, its mark
    // ended, every one it had stored whole (TStoredStudyCheck), leaves as it
    // is, marked and logged, every one whose mark or files cannot be read to
    // tell (judged again at the next open), rebuilds a study table
    // that lists none of the study documents left (TStudyTable::
    // rebuildIfItListsNone) and starts again a patient table that lists none
    // of the patients its studies name (TPatientTable::rebuildIfItListsNone),
    // opens or creates "DefaultReportOptions", and
    // notes every table it set aside (takeTableNotices). Throws EHolterError when the folder or a
    // table file cannot be written.
    TRawFileHolterDatabase();
    // Closes the studies still open (their parts write what their
    // destructors write) and saves the default report options.
    ~TRawFileHolterDatabase() override;

    TRawFileHolterDatabase(const TRawFileHolterDatabase&) = delete;
    TRawFileHolterDatabase& operator=(const TRawFileHolterDatabase&) = delete;

    // --- studies (open, create and save belong to the study workflows) ---

    // A new study's creation (TStudyCreator) lasts until the study is first
    // saved as acquired (or processed), which ends its mark, or is deleted:
    // a study that a road makes and then cannot take out again, or whose
    // process dies before its records say acquired, is taken out whole by
    // the next open; one whose process dies after them is kept
    // (TStoredStudyCheck). A save whose end of the mark fails throws that
    // failure; the study stays stored. A restore's study is noted stored by
    // the same save (resaveStudy).
    THolterStudy* createStudy(StudyData& record) override;
    THolterStudy* createStudyWithPatient(StudyData& record, PatientData& patient) override;
    THolterStudy* openStudy(int number) override;
    // A save of an open study that fails leaves what it was to write a
    // change of the study (unsavedChanges names its record), saved by
    // saveChanges or by the study's next save, forgotten by dropChanges or
    // its close.
    void saveStudy(THolterStudy* study) override;
    // Destroys an open study: its edited results, report data, events,
    // classification, beat list and signal (null parts passed over), then
    // the study. A study that is not in the open list is left alone.
    void closeStudy(THolterStudy* study) override;
    std::vector<std::string> unsavedChanges(THolterStudy* study) override;
    void saveChanges(THolterStudy* study) override;
    void dropChanges(THolterStudy* study) override;
    // Unless the study is open: deletes its study record, its files
    // (missing ones passed over) and its patient record, rewriting both
    // tables, all under a removal mark (TPendingStudies) that a full disk
    // does not stop: a deletion cut short once its record's removal is
    // confirmed (below) is finished by the next open. On a disk too full
    // for the table rewrites the files go first. A deletion whose record
    // goes first and that fails before the record is gone throws and has
    // removed nothing, and nothing removes the study later for it: a mark
    // it cannot remove tells the next open to keep the study, listed again
    // should the refused rewrite of the table be made late (a network
    // folder that performs it after the program gave it up). Its mark says
    // so until the record's removal is confirmed there
    // (TPendingStudies::confirmRemoval): a confirmation that fails throws
    // with the record gone and the study whole, for the next open to list
    // again. Once the record is gone and confirmed the deletion is done and
    // throws nothing: what it could not tidy (files, the patient record)
    // stays under its mark for the next open to finish, and
    // lastDeletionLeftText says so.
    void deleteStudy(int number) override;
    bool lastDeletionRemovedAny() const override { return deletionRemovedAny; }
    std::string lastDeletionLeftText() const override;
    bool isStudyOpen(int number) override;
    // The studies under marks of this object (TPendingStudies) that no change
    // in progress holds: neither open (a creation under way) nor working
    // signal files, nor stored whole (which the next open keeps).
    std::vector<int> takeStudiesLeftForNextStart() override;
    // One of those studies that a road has named (above) and told the user
    // of: no study to offer any more. The study walk passes it over, and its
    // open and its archive are refused with the words the road used.
    bool isStudyLeft(int number) override;
    bool hasStudiesLeft() override;
    // Takes out every study left (isStudyLeft) as the next start would: its
    // files, then its study and patient records, then its mark; one write
    // operation. A failure is thrown, what was not taken out stays left.
    void takeOutLeftStudies() override;
    // Takes a study made by study open or creation into the open list.
    THolterStudy* addOpenStudy(std::unique_ptr<THolterStudy> study);

    // The one way to a new study or patient number: the first number above
    // every study and patient number (from 1 when both tables are empty, the
    // tables read again first when another program has rewritten them)
    // without leftover files (TPendingStudies::hasLeftoverFiles) and without
    // a mark of another program (TPendingStudies::markedElsewhere), marked as
    // this program's change until endStudyChange. Two numbers claimed in a
    // row differ, files left under a number no table lists are passed over,
    // never overwritten, and a study another program is making keeps its
    // number. A number claimed and let go unused (a deleted highest study)
    // is given out again.
    int claimStudyNumber() override;

    // --- working signal files ---

    // A new working file under a free number in [10000000, 19999999], claimed
    // by exclusive creation, holding the study's header only. The study's
    // signal gets its pacemaker marker from the recorder version. Throws
    // EFormError without a study or signal, EHolterError when no number could
    // be claimed or the file not be written (no file is left behind).
    int createSignalFile(THolterStudy* study) override;
    // The signal of a signal file, set up from its header: channel count,
    // rate and channel names ("Canal %i" for the unnamed). Throws "error
    // opening file" for a missing file and "invalid signal file header:
    // <path>" for a header that gives no usable format.
    std::unique_ptr<TSignal> openSignalFile(int number) override;
    void closeSignal(std::unique_ptr<TSignal> signal) override;
    // False when there was no such file or it could not be deleted.
    bool deleteSignalFile(int number) override;
    // Moves the file of `from` onto `to` in one atomic rename that replaces
    // the target; the target is never deleted first. False on failure, with
    // both files as they were.
    bool renameSignalFile(int from, int to) override;

    // --- the parts of a study (each returned object is the caller's) ---

    // The signal over a new (create) or existing (open) file, set up from the
    // record: pacemaker flag, resolution, range (a zero limit means -4.0 /
    // 4.0), channels "Canal 1".., then the record's names and gains.
    std::unique_ptr<TRawFileSignal<signed char>> createSignal(const std::string& path,
                                                              const StudyData& record);
    std::unique_ptr<TSignal> openSignal(const std::string& path, const StudyData& record) override;
    std::unique_ptr<TRawFileBeatList> createBeatList(TSignal* signal, const std::string& path);
    // Either layout, by the file's version probe.
    std::unique_ptr<TFixedRecordBeatList> openBeatFile(TSignal* signal, const std::string& path);
    std::unique_ptr<TBeatList> openBeatList(TSignal* signal, const std::string& path) override;
    std::unique_ptr<TRawFileBeatClassification> createBeatClassification(TSignal* signal,
                                                                         TBeatList* beats,
                                                                         const std::string& path);
    std::unique_ptr<TRawFileBeatClassification> openClassFile(TSignal* signal, TBeatList* beats,
                                                              const std::string& path);
    std::unique_ptr<TBeatClassification> openBeatClassification(TSignal* signal, TBeatList* beats,
                                                                const std::string& path) override;
    std::unique_ptr<TRawFileHolterEventList> createEventList(TSignal* signal,
                                                             const std::string& path);
    std::unique_ptr<TRawFileHolterEventList> openEventList(TSignal* signal,
                                                           const std::string& path);
    // A new report document holding the 24 carried default report options,
    // saved at once.
    std::unique_ptr<TXmlFileHolterReportData> createReportData(const std::string& path);
    // The open of either document of a study: a file that does not parse is
    // moved aside as "<name>.damaged-<yyyymmddhhnnss>", logged and noted
    // (takeOpenNotices), and the study goes on with a document made anew
    // as createReportData / createEditedResults make it, so that a damaged
    // document never locks away an intact recording.
    std::unique_ptr<TXmlFileHolterReportData> openReportData(const std::string& path);
    std::unique_ptr<TXmlFileHolterEditedResults> createEditedResults(const std::string& path);
    std::unique_ptr<TXmlFileHolterEditedResults> openEditedResults(const std::string& path);

    // What the last openStudy found wrong with the study's files (documents
    // set aside, then what the readers of the other parts found:
    // TStudyParts::openNotices), in order, for the application to tell the
    // user once; the list starts empty again.
    std::vector<TStudyFileNotice> takeOpenNotices() override;
    void noteOpenProblems(const std::vector<TStudyFileNotice>& notices);
    // The tables the construction found damaged, emptied or of another kind
    // and set aside (TableRebuilt, one per file set aside), for the
    // application to tell once; the list starts empty again.
    std::vector<TStudyFileNotice> takeTableNotices();

    // Channel names and ranges from the record's lists ("0=I;1=II;" and
    // "0=1.50;1=2.00;"): names split at "," and ";", gains at ";" only; a
    // token without "=" or naming no channel of the signal is ignored.
    static void applyChannelNames(const StudyData& record, TSignal* signal);
    static void applyChannelGains(const StudyData& record, TSignal* signal);

    // --- patients and table cursors ---

    void addPatient(PatientData& record) override;  // numbered with claimStudyNumber
    void appendPatient(const PatientData& record) override;
    void updatePatient(const PatientData& record) override;
    void deletePatient(int number) override;
    bool findPatient(int number, PatientData& out) override;
    bool getFirstStudy(StudyData& out) override;
    bool getNextStudy(StudyData& out) override;
    bool getFirstPatient(PatientData& out) override;
    bool getNextPatient(PatientData& out) override;
    void rebuildStudyTable() override;
    void rebuildPatientTable() override;
    void saveAuxTables() override;
    void saveHeadingTable();

    // --- settings (values whole, empty meaning the built-in default) ---

    std::string getDefaultConfigValue(const std::string& key) override;
    std::string readConfigValue(const std::string& key) override;
    void writeConfigValue(const std::string& key, const std::string& value) override;

    // --- default report options ---

    // Changed options are written at once, in one write per call:
    // EHolterError("error writing file: <path>") when they cannot be, the
    // options then as the file holds them.

    void setDefaultReportOption(const std::string& key, const std::string& value) override;
    void setDefaultReportOptions(
        const std::vector<std::pair<std::string, std::string>>& options) override;
    std::string getDefaultReportOption(const std::string& key) override;
    void resetDefaultReportOptions() override;

    // --- colour groups ---

    EcgColorData* findColorGroup(const std::string& name) override;
    bool addColorGroup(const std::string& source, const std::string& name) override;
    bool deleteColorGroup(const std::string& name) override;
    void saveColorTable() override;
    // Walk of the group names; null after the last.
    const char* firstColorGroupName();
    const char* nextColorGroupName();
    // The group to draw with for a configured name (falls back to "default").
    EcgColorData* colorGroupInUse(const std::string& name);

    // --- archives ---

    void saveArchive(const std::vector<std::string>& numbers, const std::string& path,
                     IArchiveProgress* progress = nullptr) override;
    int loadArchive(const std::string& path, IArchiveProgress* progress = nullptr) override;
    void importStudyFiles(const std::string& fileMask) override;

    // --- folder and files ---

    const std::filesystem::path& getRootFolder() const { return rootFolder; }
    // rootFolder / "%08d.<extension>".
    std::filesystem::path studyFilePath(int number, std::string_view extension) const;

    // IStudyArchiveStore.
    std::filesystem::path databaseFolder() const override { return rootFolder; }
    std::uint64_t freeSpace() const override;
    bool readStudyFile(const std::filesystem::path& path, StudyData& record) override;
    void writeStudyFile(const std::filesystem::path& path, const StudyData& record) override;
    void appendStudy(const StudyData& record) override;
    void removeStudyRecord(int number) override;
    void endStudyChange(int number) override { pending.end(number); }
    // Rewrites the study number of a restored study's signal-file header.
    void resaveStudy(int number) override;

private:
    static std::filesystem::path preparedRootFolder();
    void removeLeftovers();
    std::uintmax_t tableRewriteRoom() const;
    void beginRemovalOnAnyDisk(int number, bool driveFull);
    void loadTables();
    void refreshTables();
    int nextStudyId();
    void takeBackInterruptedChanges();
    void keepStoredStudy(int number);
    void leaveInDoubt(int number, const std::string& doubt);
    void takeOut(int number, const std::string& leftBy);
    void keepUndeletedStudy(int number);
    bool isListed(int number) const;
    void tidyDeletedStudy(int number);
    void endRefusedRemoval(int number);
    bool relistUndeletedStudy(int number);
    void keepPatientOf(int number);
    void refuseLeftStudy(int number);
    bool leftUnfinished(int number);
    void noteIfStored(int number);
    void noteTablesSetAside(const std::vector<std::string>& before);
    std::unique_ptr<TRawFileSignal<signed char>> makeSignal(const std::string& path,
                                                            const StudyData& record, int mode);
    int claimWorkingNumber();
    static void destroyParts(THolterStudy& study);
    // Whether `study` is one of the open studies (the object, not its number).
    bool isOpen(const THolterStudy* study) const;
    // The parts of an open study (null: of the database) that keep changes
    // until they close, in the order they are saved.
    std::vector<IKeptChanges*> keptChangesOf(THolterStudy* study) const;
    template <class Open, class Create>
    auto openOrSetAside(const std::string& path, TStudyFileNotice::Problem problem, Open open,
                        Create create);

    std::filesystem::path rootFolder;
    TSettingsStore settingsStore;
    TStudyTable studyTable;
    TPatientTable patientTable;
    THeadingTable headingTable;
    TColorTable colorTable;
    TAuxTables auxTables;
    std::unique_ptr<TDefaultReportOptions> defaultReportOptions;
    TPendingStudies pending;
    std::set<int> creations;  // studies made whose first save as acquired is to come
    std::set<int> toldLeft;   // given by takeStudiesLeftForNextStart
    std::set<int> stored;     // held marks of studies the next open keeps (TStoredStudyCheck)
    // Held marks that deletions of studies under no change of this object
    // could not remove, refused before their record went or done: what they
    // say is the next open's to judge.
    std::set<int> toldDeletions;
    bool deletionRemovedAny = false;  // of the last deleteStudy
    // What the last deleteStudy, done, left for the next open: the files
    // and tables, by name.
    std::vector<std::string> deletionLeft;
    int deletionNumber = 0;
    std::vector<std::unique_ptr<THolterStudy>> openStudies;
    // Open studies whose last save failed: the files may hold none of it,
    // or a part (the ".study" document and not the tables).
    std::set<const THolterStudy*> unsavedRecords;
    std::vector<TStudyFileNotice> openNotices;
    std::vector<TStudyFileNotice> tableNotices;
};

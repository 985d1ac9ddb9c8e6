#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/THolterDatabase.h"

class IArchiveProgress;
class IStudyArchiveStore;
class TZipFile;

// Study archives: ZIP files holding the per-study files of some studies
// (entries "%08d.study", ".ecg", ".beats", ".class", ".events", ".report",
// ".results", deflated, no folders) with the comment "[holterArchive]\n" and
// one "StudyID=<number>\n" line per study. Restoring an archive or importing
// loose per-study files registers each study under a new number: files,
// records, study document and signal-file header all carry the new number.
//
// Files are only ever written to names built here from numbers and
// extensions, never to a name taken from an archive: an entry such as
// "../x" is simply never looked up. A restore is whole or nothing: the
// comment and every entry's declared size, kind and the free space are
// checked before anything is written; each study is staged in the database's
// "temp" folder, every file flushed to the disk, and its documents parsed
// before anything is moved into place; the database folder is flushed after
// the moves, before the tables list the study; when a later step fails,
// every study of the archive registered so far is taken out of the tables
// again and its files removed, so the numbers are free for the next
// restore. A restore cut short by the end of its process keeps the studies
// it had stored whole (see loadArchive). Files stream through fixed
// buffers, so memory stays small whatever the recording's size.
//
// Errors are EHolterError with the exact text the caller shows behind its
// prefix. UI thread only; the store outlives the archive object.
class TStudyArchive {
public:
    // The per-study file extensions in archive order.
    static constexpr std::array<std::string_view, 7> kExtensions = {
        "study", "ecg", "beats", "class", "events", "report", "results"};
    // The database's working folder of restores and imports.
    static constexpr std::string_view kStagingFolder = "temp";
    // The ZIP format's limit for the archive comment.
    static constexpr std::size_t kMaxCommentBytes = 65535;

    explicit TStudyArchive(IStudyArchiveStore& store);

    // Writes the archive at `path` (replacing a file there only when the
    // whole archive was written). Every list text must be a study number
    // ("12a" is refused before anything is written); the existing files of
    // each study are added. Throws on any error, leaving no archive and an
    // older file at `path` as it was: "invalid study number: <text>",
    // "archive comment too long: N bytes, at most 65535", translate("El
    // estudio %s no tiene grabación: no se guardó en el archivo.") for a
    // study whose ".ecg" holds no sample (or is missing), "no study files to
    // archive", "error writing archive: <path>: <libzip text>".
    // `progress`, when given, is told the percent of the files' bytes
    // compressed so far (IArchiveProgress.h).
    void saveArchive(const std::vector<std::string>& numbers, const std::string& path,
                     IArchiveProgress* progress = nullptr);

    // Restores every study listed in the comment's section "holterArchive",
    // in order, stopping at the first line whose key is not "StudyID", each
    // under a new number, whatever the database holds already. Returns the
    // new number of the last study restored. After an error no study
    // restored by this call stays restored; a process that ends in the middle
    // leaves every study whose store was over, which the next open keeps
    // (TStoredStudyCheck), and no part of the others. Errors: "error opening archive:
    // <path>: <libzip text>"; translate("El archivo no es válido.") for an
    // archive that lists no study (no comment, no such section) and for a
    // study line whose number is 0 or not a number or names a study listed
    // before; EArchiveEntryError "missing archive entry: <name>" for a study
    // without ".study" or ".ecg", "archive entry without a recording:
    // <name>" for a ".ecg" holding no sample, "corrupt archive entry: <name>" for an
    // entry that cannot be read whole, is a symbolic link, a document
    // (".study", ".report", ".results") that does not parse or a ".study"
    // that gives no signal format, "archive entry too large: <name>" past
    // entryLimit; "not enough free space: <folder>"; "file exists: <path>"
    // when a target name is taken. `progress`, when given, is told the
    // percent of the entries' bytes extracted so far.
    int loadArchive(const std::string& path, IArchiveProgress* progress = nullptr);

    // Registers one study from loose per-study files: every regular file
    // matching `fileMask` ("<folder>/<name>.*") is copied under the new number
    // with its own extension. Errors as loadArchive, the entries named
    // "<folder>/<name>.<ext>"; "no files match: <mask>" when nothing matches.
    void importStudyFiles(const std::string& fileMask);

    // "%08d.<extension>".
    static std::string fileName(int number, std::string_view extension);

    // The largest entry of each kind that a restore accepts, in bytes: a
    // 48-hour, 4-channel recording at up to 1000 Hz after its header; a
    // 48-hour beat list at 300 beats a minute of 4-channel records; for the
    // documents what the database reads of them (kMaxDocumentFileBytes).
    static std::uint64_t entryLimit(std::string_view extension);

private:
    // One per-study file on its way into the database folder.
    struct StagedFile {
        std::string extension;
        std::filesystem::path staged;
        std::filesystem::path target;
    };
    using Staged = std::vector<StagedFile>;

    // A study moved into place and entered in the tables.
    struct Registration {
        int number = 0;
        bool patientAdded = false;
        bool studyAdded = false;
        Staged files;
    };

    static std::vector<int> archivedNumbers(const std::string& comment);
    void checkRecordings(const std::vector<std::string>& numbers) const;
    // Whether a signal file holds samples beyond its header.
    static bool holdsRecording(const std::filesystem::path& signalFile);
    // The bytes the entries hold in all, once checked.
    std::uint64_t checkEntries(const TZipFile& zip, const std::vector<int>& archived) const;
    std::filesystem::path stagingFolder() const;
    StagedFile stagedFile(int number, std::string_view extension) const;
    // `extracted` is told the bytes of each piece extracted.
    Registration restoreStudy(TZipFile& zip, int archived, int number,
                              const std::function<void(std::uint64_t)>& extracted);
    void stageImport(const std::filesystem::path& folder, const std::vector<std::string>& names,
                     int number, Staged& staged);
    // Parses the staged study and documents, renumbers the study, moves every
    // staged file into place and registers the study; a failure takes back
    // what was done. `source` names the files in errors ("00000005" for an
    // archive, "<folder>/<name>" for an import).
    Registration registerStaged(Staged& staged, int number, const std::string& source);
    void enterInTables(Registration& registration, THolterDatabase::StudyData& record,
                       std::optional<THolterDatabase::PatientData>& patient);
    // Called while an error is on its way: failures are logged, not thrown.
    void undo(const Registration& registration);
    THolterDatabase::StudyData readStagedStudy(const Staged& staged, const std::string& source);
    std::optional<THolterDatabase::PatientData> readStagedPatient(const Staged& staged,
                                                                  const std::string& source);
    static void checkStagedDocuments(const Staged& staged, const std::string& source);
    void moveIntoPlace(Staged& staged) const;
    static void removeStaged(const Staged& staged);
    static void removeTargets(const Staged& staged);
    void removeStagingFolder() const;

    IStudyArchiveStore& store;
};

#pragma once

#include <cstdint>
#include <filesystem>

#include "model/THolterDatabase.h"

// What the study archive (TStudyArchive) needs of the study database: its
// folder, its numbering, the study document and tables, and a study's
// open-save-close. TRawFileHolterDatabase implements it; tests use a fake.
// Every operation may throw; the archive lets the error through after
// removing what it staged.
class IStudyArchiveStore {
public:
    virtual ~IStudyArchiveStore() = default;

    // The folder of the tables and per-study files ("%08d.ext" names).
    virtual std::filesystem::path databaseFolder() const = 0;

    // Bytes free for new files in the database folder; the largest number
    // when the file system does not tell.
    virtual std::uint64_t freeSpace() const = 0;

    // A number above every study and patient without files left over under
    // it (1 for an empty database), marked at once as a change of this
    // program (TPendingStudies::claim): a number another program has marked
    // is passed over, so that two programs never take the same one. The
    // change ends with endStudyChange.
    virtual int claimStudyNumber() = 0;

    // readStudyFile / writeStudyFile of a ".study" document at any path.
    // read: false when the document does not parse; throws when the file
    // cannot be opened. write: replaces the file atomically or throws.
    virtual bool readStudyFile(const std::filesystem::path& path,
                               THolterDatabase::StudyData& record) = 0;
    virtual void writeStudyFile(const std::filesystem::path& path,
                                const THolterDatabase::StudyData& record) = 0;

    // Appends the record under its own number and rewrites PATIENTS.
    virtual void appendPatient(const THolterDatabase::PatientData& record) = 0;

    // Appends a copy of the record to the study table and rewrites STUDIES.
    virtual void appendStudy(const THolterDatabase::StudyData& record) = 0;

    // Ends the change of a claimed number (TPendingStudies), which until
    // then a database opened after the process died midway takes out.
    virtual void endStudyChange(int number) = 0;

    // Take back a registration that failed: the first patient or study record
    // of that number is removed and its table rewritten.
    virtual void deletePatient(int number) = 0;
    virtual void removeStudyRecord(int number) = 0;

    // Opens the registered study, sets its patient number to its number,
    // saves it (study document, tables, signal-file header) and closes it.
    virtual void resaveStudy(int number) = 0;
};

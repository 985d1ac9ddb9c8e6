#pragma once

#include <exception>
#include <filesystem>
#include <optional>

#include "platform/door/WriteOperation.h"

class THolterDatabase;
class THolterStudy;

// A study on its way in: until its recording is stored acquired, leaving the
// scope without release() removes the study with its files and its patient;
// once stored acquired, it only closes the study, which stays as last saved.
// Where the folder refuses the removal, the study stays under its creation's
// mark (TRawFileHolterDatabase), for the next start to take it out. The
// database is not owned. UI thread only.
class TCreatedStudy {
public:
    explicit TCreatedStudy(THolterDatabase& database) : database(database) {}
    ~TCreatedStudy();
    TCreatedStudy(const TCreatedStudy&) = delete;
    TCreatedStudy& operator=(const TCreatedStudy&) = delete;

    void setStudy(THolterStudy* created) { study = created; }
    // Stores the study as acquired: the save and, should it fail, the
    // removal on the way out are one write operation, waited for once.
    void storeAcquired();
    // A refusal the road met on its way (the folder out of reach, or held no
    // more) holds for the removal on the way out: nothing there asks again.
    void keepRefusal(const std::filesystem::path& folder, std::exception_ptr refusal);
    THolterStudy* get() const { return study; }
    // The study passes on (null when none was made).
    THolterStudy* release();

private:
    THolterDatabase& database;
    THolterStudy* study = nullptr;
    bool keep = false;
    // Ends after the destructor's body: the removal joins it.
    std::optional<platform::heldFolders::WriteOperation> wayOut;
};

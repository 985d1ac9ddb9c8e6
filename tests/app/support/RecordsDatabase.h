#pragma once

#include <memory>
#include <string>

#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

// A study database in a fresh temporary folder for the record dialogs' tests,
// with helpers that register studies and patients as the workflows do.
class RecordsDatabase {
public:
    RecordsDatabase();

    TRawFileHolterDatabase& db() { return *database; }
    const TempFolder& folder() const { return temp; }

    // A study record and its patient under the next number (no files);
    // returns the number. `stamp` is "yyyymmddhhnnss".
    int addStudy(const std::string& surname, const std::string& name,
                 const std::string& stamp = "20240305101500", int status = 2);
    // A patient without a study; returns its number.
    int addPatient(const std::string& surname, const std::string& name);
    // An acquired study with its files, made through study creation and
    // saved; returns its number.
    int createStudyWithFiles(const std::string& surname, const std::string& name);

private:
    static THolterDatabase::PatientData patientRecord(const std::string& surname,
                                                      const std::string& name);

    TempFolder temp;
    ScopedEnv dataDir;
    ScopedEnv configDir;
    std::unique_ptr<TRawFileHolterDatabase> database;
};

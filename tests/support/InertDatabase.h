/*
 * Gives each operation overridden here a body that does nothing and answers with the empty value
 * of its type: null, false, 0 or an empty string. No state is kept, so what one call is given
 * never shows in a later one, and calls may come in any order. A derived suite overrides the
 * operations its test relies on and inherits the rest.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/THolterDatabase.h"

// A study database whose own operations do nothing: no studies, no patients,
// no files, empty settings. Suites derive from it to give the few operations
// they need a body; the base class's own bodies stay as they are.
class InertDatabase : public THolterDatabase {
public:
    // The study data passed by reference stays as the caller filled it; no id is written into it.
    THolterStudy* createStudy(StudyData&) override { return nullptr; }
    THolterStudy* createStudyWithPatient(StudyData&, PatientData&) override { return nullptr; }
    THolterStudy* openStudy(int) override { return nullptr; }
    void saveStudy(THolterStudy*) override {}
    void closeStudy(THolterStudy*) override {}
    void deleteStudy(int) override {}
    bool isStudyOpen(int) override { return false; }
    int createSignalFile(THolterStudy*) override { return 0; }
    std::unique_ptr<TSignal> openSignalFile(int) override;
    // Takes ownership, so a signal handed over is destroyed when the call ends, although the body
    // is empty.
    void closeSignal(std::unique_ptr<TSignal>) override;
    bool deleteSignalFile(int) override { return false; }
    bool renameSignalFile(int, int) override { return false; }
    std::unique_ptr<TSignal> openSignal(const std::string&, const StudyData&) override;
    std::unique_ptr<TBeatList> openBeatList(TSignal*, const std::string&) override;
    std::unique_ptr<TBeatClassification> openBeatClassification(TSignal*, TBeatList*,
                                                                const std::string&) override;
    void addPatient(PatientData&) override {}
    void updatePatient(const PatientData&) override {}
    void deletePatient(int) override {}
    // False comes with the output argument untouched, so a caller must not read it as a found
    // patient.
    bool findPatient(int, PatientData&) override { return false; }
    // A loop of getFirstStudy() and getNextStudy() ends before its first round; the patient pair
    // below does the same.
    bool getFirstStudy(StudyData&) override { return false; }
    bool getNextStudy(StudyData&) override { return false; }
    bool getFirstPatient(PatientData&) override { return false; }
    bool getNextPatient(PatientData&) override { return false; }
    std::string getDefaultConfigValue(const std::string&) override { return {}; }
    std::string readConfigValue(const std::string&) override { return {}; }
    void writeConfigValue(const std::string&, const std::string&) override {}
    void setDefaultReportOption(const std::string&, const std::string&) override {}
    std::string getDefaultReportOption(const std::string&) override { return {}; }
    void saveArchive(const std::vector<std::string>&, const std::string&,
                     IArchiveProgress*) override {}
    int loadArchive(const std::string&, IArchiveProgress*) override { return 0; }
    void importStudyFiles(const std::string&) override {}
};

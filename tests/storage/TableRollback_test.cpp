// A table save that fails (a full disk) leaves memory as the file holds it:
// the change is taken back and the error reaches the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "storage/TDefaultReportOptions.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;
using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

// Everything a database holds in its tables, as one comparable text.
std::string tablesOf(TRawFileHolterDatabase& db) {
    // Both tables are walked with the first/next calls, so row order counts as well as content. Of
    // a study only the number and comments are compared, of a patient only the number and surname.
    std::string text;
    StudyData study;
    for (bool more = db.getFirstStudy(study); more; more = db.getNextStudy(study))
        text += "study " + std::to_string(study.id) + " " + study.comments.str() + "\n";
    PatientData patient;
    for (bool more = db.getFirstPatient(patient); more; more = db.getNextPatient(patient))
        text += "patient " + std::to_string(patient.id) + " " + patient.surname.str() + "\n";
    for (const HeadingData& heading : db.headings) text += "heading " + heading.name + "\n";
    for (const std::string& plan : db.planList) text += "plan " + plan + "\n";
    for (const char* name = db.firstColorGroupName(); name; name = db.nextColorGroupName())
        text += std::string("colours ") + name + "\n";
    return text;
}

// Each test starts from one patient, one study, one heading and one plan already on disk, so every
// kind of edit has something to lose.
class TableRollbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTestTypeLabels();
        db = std::make_unique<TRawFileHolterDatabase>();
        PatientData patient = patientRecord("Uno");
        db->addPatient(patient);
        StudyData study = studyRecord(patient.id);
        study.comments = "primero";
        db->appendStudy(study);
        // Headings and plans are plain members changed in memory first; they reach the disk only
        // with the save call that follows.
        db->headings.push_back({"Clínica", "", "", "", "", "", "", "true"});
        db->saveHeadingTable();
        db->planList = {"Plan A"};
        db->saveAuxTables();
        // Taken after the last save, so the text describes memory and files alike.
        before = tablesOf(*db);
    }

    // Declaration order matters: the folder exists before the variables that point into it, and on
    // destruction the database goes first, then the variables, then the folder.
    TempFolder temp;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", madeFolder(temp.path() / "db").string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    std::unique_ptr<TRawFileHolterDatabase> db;
    std::string before;
};

TEST_F(TableRollbackTest, EveryFailedEditLeavesMemoryAsTheFilesHoldIt) {
    // The edits run in turn on the same database, so each one starts from what the failed one
    // before it left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"addPatient",
         [&] {
             PatientData patient = patientRecord("Dos");
             db->addPatient(patient);
         }},
        {"updatePatient",
         [&] {
             PatientData patient = patientRecord("Cambiado");
             patient.id = 1;
             db->updatePatient(patient);
         }},
        {"deletePatient", [&] { db->deletePatient(1); }},
        {"appendStudy", [&] { db->appendStudy(studyRecord(2)); }},
        {"deleteStudy", [&] { db->deleteStudy(1); }},
        {"rebuildStudyTable", [&] { db->rebuildStudyTable(); }},
        {"rebuildPatientTable", [&] { db->rebuildPatientTable(); }},
        {"saveHeadingTable",
         [&] {
             // Memory already differs from the file when the save starts, so the failed save has
             // to drop this heading again.
             db->headings.push_back({"Otra", "", "", "", "", "", "", "false"});
             db->saveHeadingTable();
         }},
        {"saveAuxTables",
         [&] {
             db->planList.push_back("Plan B");
             db->saveAuxTables();
         }},
        {"saveColorTable",
         [&] {
             // Two changes precede one save: its failure must remove the added group and bring
             // back the deleted one.
             db->addColorGroup("Blue", "Mío");
             db->deleteColorGroup("Dark");
             db->saveColorTable();
         }},
    };
    for (const auto& [name, edit] : edits) {
        {
            // With a limit of 0 not even the first byte of a file can be written. The inner block
            // lifts the limit before the comparison below.
            ScopedFileSizeLimit diskFull(0);
            EXPECT_THROW(edit(), EHolterError) << name;
        }
        EXPECT_EQ(tablesOf(*db), before) << name;
    }
    // The fixture uses number 1. Had a failed addPatient or appendStudy kept its number, this
    // would return 3 or more instead of 2.
    const int next = db->claimStudyNumber();
    db->endStudyChange(next);
    EXPECT_EQ(next, 2) << "the number of a failed addition is free again";
    // The first database is destroyed before the second is opened, so only the files can carry the
    // state across.
    db.reset();
    TRawFileHolterDatabase reopened;
    EXPECT_EQ(tablesOf(reopened), before) << "memory and files agree";
}

TEST_F(TableRollbackTest, AWriteProtectedTableIsNotReplaced) {
    const fs::path patients = db->getRootFolder() / "PATIENTS";
    // Renaming a new file over this one would need write permission on the folder only, so the
    // file's own mode must be respected by the save. The unchanged mode at the end shows that no
    // fresh file took its place.
    fs::permissions(patients, fs::perms::owner_read | fs::perms::group_read);
    PatientData patient = patientRecord("Dos");
    try {
        db->addPatient(patient);
        FAIL() << "written";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()), "error writing file: " + patients.string());
    }
    EXPECT_EQ(tablesOf(*db), before);
    EXPECT_EQ(fs::status(patients).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(TableRollbackTest, AFailedSaveOfTheDefaultReportOptionsReadsTheFileAgain) {
    const fs::path path = temp.path() / "options";
    TDefaultReportOptions options(path);
    options.set("printSummaryTable", "false");
    options.save();
    // These two values exist only in memory; the failed write must discard both, giving "false" as
    // saved above and "20" for the minutes.
    options.set("printSummaryTable", "true");
    options.set("fullDisclosureMinutesPerPage", "5");
    for (auto write : {&TDefaultReportOptions::save, &TDefaultReportOptions::reset}) {
        {
            ScopedFileSizeLimit diskFull(0);
            EXPECT_THROW((options.*write)(), EHolterError);
        }
        EXPECT_EQ(options.get("printSummaryTable"), "false");
        EXPECT_EQ(options.get("fullDisclosureMinutesPerPage"), "20");
        // Makes memory differ from the file again, so that the second pass, with reset, also has a
        // change to lose.
        options.set("printSummaryTable", "true");
    }
}

// The creation stops at the signal file's header; its undo still removes
// the patient added for it, so a retry gets the same number without a second
// patient of that number.
TEST_F(TableRollbackTest, AStudyCreationStoppedByAFullDiskIsUndoneAndCanBeRetried) {
    // Both records are built anew on each call, so the retry carries nothing over from the failed
    // attempt.
    const auto create = [&] {
        PatientData patient = patientRecord("Dos");
        StudyData record = studyRecord(0);
        return db->createStudyWithPatient(record, patient);
    };
    {
        // One byte short of a full signal header: smaller table files still fit, so the creation
        // gets past the patient's save, which a limit of 0 would already stop.
        ScopedFileSizeLimit diskFull(TRawFileHolterDatabase::kSignalHeaderSize - 1);
        EXPECT_THROW(create(), EHolterError);
    }
    EXPECT_EQ(tablesOf(*db), before);
    for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions)
        EXPECT_FALSE(fs::exists(db->studyFilePath(2, extension))) << extension;

    THolterStudy* study = create();
    EXPECT_EQ(study->id, 2);
    db->closeStudy(study);
    // Counts matches instead of stopping at the first, because a patient left by the failed
    // attempt would show up as a second number 2.
    int patientsNumbered2 = 0;
    PatientData patient;
    for (bool more = db->getFirstPatient(patient); more; more = db->getNextPatient(patient))
        patientsNumbered2 += patient.id == 2;
    EXPECT_EQ(patientsNumbered2, 1);
}

}  // namespace

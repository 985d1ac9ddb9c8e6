/*
 * Checks that studies and patients take their numbers from one rising sequence kept in a database
 * folder. Each test gets its own folder through environment variables, adds studies and patients
 * through the database object, and compares the numbers handed out. A study created together with
 * its patient shares one number with it, while a patient added alone uses up a number that no
 * later study may take.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/THolterStudy.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

class PatientNumberingTest : public ::testing::Test {
protected:
    void SetUp() override { useTestTypeLabels(); }

    int addPatient(const char* surname) {
        PatientData patient;
        patient.surname = surname;
        db.addPatient(patient);
        return patient.id;
    }

    // A study created as the new-study workflow creates one: the study and
    // its patient as one change.
    int createStudy(const char* surname) {
        PatientData patient;
        patient.surname = surname;
        StudyData record = signalRecord();
        THolterStudy* study = db.createStudyWithPatient(record, patient);
        EXPECT_EQ(study->id, patient.id);
        // Copied out first, so the pointer is not used once closeStudy has had the study.
        const int number = study->id;
        db.closeStudy(study);
        return number;
    }

    // Shows the next free number by claiming it, then ends the change at once, storing neither
    // study nor patient under it.
    int claimed() {
        const int number = db.claimStudyNumber();
        db.endStudyChange(number);
        return number;
    }

    static StudyData signalRecord() {
        StudyData record;
        record.ECGSampleFormat = "signed char";
        record.ECGChannels = "3";
        record.ECGSamplingRate = "250";
        record.ECGResolution = "8";
        return record;
    }

    // Declaration order matters: both variables must be set before db is constructed, and db is
    // destroyed before they and the folder go.
    TempFolder temp;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", madeFolder(temp.path() / "db").string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    TRawFileHolterDatabase db;
};

TEST_F(PatientNumberingTest, PatientsAddedInARowGetNumbersAboveEveryStudyAndPatient) {
    EXPECT_EQ(createStudy("Uno"), 1);
    EXPECT_EQ(addPatient("Suelto"), 2);
    EXPECT_EQ(addPatient("Otro"), 3) << "two new patients never share a number";
    // Numbers 2 and 3 belong to patients without a study, yet a study claim must still skip them.
    EXPECT_EQ(claimed(), 4);
}

TEST_F(PatientNumberingTest, ANewStudyTakesItsOwnPatientAndLeavesOtherPatientsAlone) {
    createStudy("Uno");
    addPatient("Suelto");
    const int number = createStudy("Nuevo");
    EXPECT_EQ(number, 3);
    PatientData patient;
    ASSERT_TRUE(db.findPatient(2, patient));
    EXPECT_EQ(patient.surname.str(), "Suelto");
    ASSERT_TRUE(db.findPatient(3, patient));
    EXPECT_EQ(patient.surname.str(), "Nuevo");
}

// Two database objects on one folder (as two programs): a study created
// without a patient never takes the patient the other has just added.
TEST_F(PatientNumberingTest, AStudyWithoutAPatientNeverTakesAnotherCallersPatient) {
    TRawFileHolterDatabase other;
    EXPECT_EQ(addPatient("Primero"), 1);
    PatientData second;
    second.surname = "DelOtro";
    other.addPatient(second);
    EXPECT_EQ(second.id, 2);
    StudyData record = signalRecord();
    THolterStudy* study = db.createStudy(record);
    // Number 2 was taken through the other object, so db has to notice it and move on to 3.
    EXPECT_EQ(study->id, 3);
    EXPECT_EQ(study->studyData.at("patient/surname"), "");
    db.closeStudy(study);
    for (const auto& [number, surname] : {std::pair{1, "Primero"}, std::pair{2, "DelOtro"}}) {
        PatientData patient;
        ASSERT_TRUE(db.findPatient(number, patient));
        EXPECT_EQ(patient.surname.str(), surname);
    }
}

}  // namespace

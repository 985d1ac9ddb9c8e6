#include <gtest/gtest.h>

#include <string>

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

    // A study created as the new-study workflow creates one: its patient
    // first, then the study.
    int createStudy(const char* surname) {
        const int patient = addPatient(surname);
        StudyData record;
        record.ECGSampleFormat = "signed char";
        record.ECGChannels = "3";
        record.ECGSamplingRate = "250";
        record.ECGResolution = "8";
        THolterStudy* study = db.createStudy(record);
        EXPECT_EQ(study->id, patient);
        const int number = study->id;
        study->studyData["patient/surname"] = surname;
        db.saveStudy(study);
        db.closeStudy(study);
        return number;
    }

    TempFolder temp;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", (temp.path() / "db").string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    TRawFileHolterDatabase db;
};

TEST_F(PatientNumberingTest, PatientsAddedInARowGetNumbersAboveEveryStudyAndPatient) {
    EXPECT_EQ(createStudy("Uno"), 1);
    EXPECT_EQ(addPatient("Suelto"), 2);
    EXPECT_EQ(addPatient("Otro"), 3) << "two new patients never share a number";
    EXPECT_EQ(db.nextStudyId(), 4);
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

}  // namespace

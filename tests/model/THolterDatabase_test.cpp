/*
 * Pins down what database operations answer through InertDatabase: no colour group is found, yet
 * adding and deleting one report success, and the save, rebuild and reset calls leave the lists
 * empty. The second test shows that records copy by value and that their text fields cut off input
 * beyond their width.
 */
#include "model/THolterDatabase.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/InertDatabase.h"

TEST(THolterDatabase, BaseColourGroupOperationsAnswerTheirDefaults) {
    InertDatabase database;
    EXPECT_EQ(database.findColorGroup("Clásico"), nullptr);
    EXPECT_TRUE(database.addColorGroup("Clásico", "Mío"));
    EXPECT_TRUE(database.deleteColorGroup("Mío"));
    database.saveColorTable();
    database.rebuildStudyTable();
    database.rebuildPatientTable();
    database.resetDefaultReportOptions();
    database.saveAuxTables();
    EXPECT_TRUE(database.headings.empty());
    EXPECT_TRUE(database.planList.empty());
    EXPECT_TRUE(database.commentList.empty());
}

TEST(THolterDatabase, RecordsCopyWholeAndKeepTheirWidths) {
    THolterDatabase::StudyData study;
    study.id = 7;
    study.studyDateTime = "20240131235959";
    // A field of 10 keeps nine characters, so the final 0 is dropped without an error.
    study.ECGChannels = "1234567890";  // one character too many for 10
    study.conclusion = std::string(1999, 'x');
    THolterDatabase::StudyData copy = study;
    copy.id = 8;
    EXPECT_EQ(study.id, 7);
    EXPECT_EQ(copy.studyDateTime.str(), "20240131235959");
    EXPECT_EQ(copy.ECGChannels.str(), "123456789");
    EXPECT_EQ(copy.conclusion.str().size(), 1999u);

    THolterDatabase::PatientData patient;
    patient.name = "José";
    EXPECT_EQ(patient.name.str(), "José");
    EXPECT_EQ(patient.id, 0);
}

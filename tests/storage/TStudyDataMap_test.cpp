/*
 * Exercises the exchange of texts between a study's in-memory map and its two stored records, in
 * both directions. TStudyDataMap::fill loads the map from a study record and a patient record,
 * while the two copyBack overloads write the map back, one for each record type. The map side
 * keeps texts at full length and the records cut them, so the tests compare both sides after a
 * copy. Both directions leave the map with the same 22 keys, whatever it held before.
 */
#include "storage/TStudyDataMap.h"

#include <gtest/gtest.h>

#include <string>

#include "model/THolterStudy.h"

namespace {

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

TEST(StudyDataMapTest, FillPutsTheTwentyTwoKeysWithTheRecordsTexts) {
    THolterStudy study;
    study.studyData["conclusion"] = "anterior";
    StudyData record;
    record.institutionName = std::string(60, 'i');  // the record keeps 49
    record.conclusion = "Ritmo sinusal";
    record.patientAge = "54";
    PatientData patient;  // no patient record was found
    patient.surname = "";

    TStudyDataMap::fill(study, record, patient);

    EXPECT_EQ(study.studyData.size(), 22u);
    EXPECT_EQ(study.studyData.at("institutionName"), std::string(49, 'i'));
    EXPECT_EQ(study.studyData.at("conclusion"), "Ritmo sinusal") << "the record's text replaces";
    EXPECT_EQ(study.studyData.at("patient/age"), "54") << "the age belongs to the study record";
    // These 19 keys and the three checked above make up the 22, so together with the size check an
    // unexpected extra key would fail the test. A key that fill left out makes at() throw instead
    // of comparing as empty.
    for (const char* key :
         {"patient/name", "patient/surname", "patient/gender", "patient/birthDate",
          "patient/personID", "patient/hospitalID", "patient/socialSecurity", "patient/address",
          "patient/city", "patient/state", "patient/phoneNumber", "patient/paceMakerModel",
          "treatment", "indication", "comments", "doctorName", "referringDoctorName",
          "patient/weight", "patient/height"})
        EXPECT_EQ(study.studyData.at(key), "") << key;
}

// Limits of the stored records, in characters: some patient fields keep
// fewer than their width allows.
struct CopyBackCase {
    const char* key;
    std::size_t stored;
};

class CopyBackTest : public ::testing::TestWithParam<CopyBackCase> {};

// Looks up what a record holds under a map key, whichever of the two records owns that field. A
// key that is not listed makes at() throw, so a new CopyBackCase needs its entry here too.
std::string storedText(const StudyData& study, const PatientData& patient, const std::string& key) {
    const std::map<std::string, std::string> texts = {
        {"institutionName", study.institutionName.str()},
        {"conclusion", study.conclusion.str()},
        {"treatment", study.treatment.str()},
        {"patient/age", study.patientAge.str()},
        {"patient/name", patient.name.str()},
        {"patient/surname", patient.surname.str()},
        {"patient/gender", patient.gender.str()},
        {"patient/birthDate", patient.birthDate.str()},
        {"patient/personID", patient.personID.str()},
        {"patient/hospitalID", patient.hospitalID.str()},
        {"patient/socialSecurity", patient.socialSecurity.str()},
        {"patient/phoneNumber", patient.phoneNumber.str()},
        {"patient/paceMakerModel", patient.paceMakerModel.str()}};
    return texts.at(key);
}

TEST_P(CopyBackTest, KeepsTheMapWholeAndCutsTheRecordAtItsLimit) {
    const CopyBackCase& c = GetParam();
    // Tries the exact limit, one character more and far more. For "patient/gender" that is 9, 10
    // and 509 characters, and the record must hold 9 in all three cases.
    for (std::size_t length : {c.stored, c.stored + 1, c.stored + 500}) {
        THolterStudy study;
        const std::string value(length, 'x');
        // The map starts with this one key, so the later count of 22 shows that copyBack added the
        // others.
        study.studyData[c.key] = value;
        StudyData record;
        PatientData patient;
        // Both overloads run for each case because the key may belong to either record, and
        // storedText reads from both.
        TStudyDataMap::copyBack(study, record);
        TStudyDataMap::copyBack(study, patient);
        EXPECT_EQ(storedText(record, patient, c.key), std::string(c.stored, 'x')) << length;
        EXPECT_EQ(study.studyData.at(c.key), value);
        EXPECT_EQ(study.studyData.size(), 22u) << "missing keys are added empty";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CopyBackTest,
    ::testing::Values(CopyBackCase{"institutionName", 49}, CopyBackCase{"conclusion", 1999},
                      CopyBackCase{"treatment", 99}, CopyBackCase{"patient/age", 9},
                      CopyBackCase{"patient/name", 39}, CopyBackCase{"patient/surname", 39},
                      CopyBackCase{"patient/gender", 9}, CopyBackCase{"patient/birthDate", 15},
                      CopyBackCase{"patient/personID", 19}, CopyBackCase{"patient/hospitalID", 19},
                      CopyBackCase{"patient/socialSecurity", 29},
                      CopyBackCase{"patient/phoneNumber", 29},
                      CopyBackCase{"patient/paceMakerModel", 39}));

// Repeats a whole string, since the std::string fill constructor repeats only a single char and
// "ñ" takes two bytes in UTF-8. Zero or negative times gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST(StudyDataMapTest, CopyBackCountsCharactersAndStopsAtANul) {
    THolterStudy study;
    // 45 characters are 90 bytes in UTF-8, and the 39 kept are 78 bytes. A limit counted in bytes
    // would stop after 19 characters and half of the next.
    study.studyData["patient/surname"] = repeated("ñ", 45);
    // The explicit length of 14 (7 + 1 + 6) is needed to get the zero byte and "hidden" into the
    // map; without it the constructor would stop at the zero byte and nothing would be left to
    // cut.
    study.studyData["comments"] = std::string("visible\0hidden", 14);
    StudyData record;
    PatientData patient;
    TStudyDataMap::copyBack(study, record);
    TStudyDataMap::copyBack(study, patient);
    EXPECT_EQ(patient.surname.str(), repeated("ñ", 39)) << "39 characters, none split";
    EXPECT_EQ(record.comments.str(), "visible");
}

}  // namespace

#include "model/THolterDatabase.h"

#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the base's own bodies are under test; the pure operations do nothing.
class BareDatabase : public THolterDatabase {
public:
    THolterStudy* createStudy(StudyData&) override { return nullptr; }
    THolterStudy* openStudy(int) override { return nullptr; }
    void saveStudy(THolterStudy*) override {}
    void closeStudy(THolterStudy*) override {}
    void deleteStudy(int) override {}
    bool isStudyOpen(int) override { return false; }
    int createSignalFile(THolterStudy*) override { return 0; }
    std::unique_ptr<TSignal> openSignalFile(int) override { return nullptr; }
    void closeSignal(std::unique_ptr<TSignal>) override {}
    bool deleteSignalFile(int) override { return false; }
    bool renameSignalFile(int, int) override { return false; }
    std::unique_ptr<TSignal> openSignal(const std::string&, const StudyData&) override { return nullptr; }
    std::unique_ptr<TBeatList> openBeatList(TSignal*, const std::string&) override { return nullptr; }
    std::unique_ptr<TBeatClassification> openBeatClassification(TSignal*, TBeatList*,
                                                                const std::string&) override
    {
        return nullptr;
    }
    void addPatient(PatientData&) override {}
    void updatePatient(const PatientData&) override {}
    void deletePatient(int) override {}
    bool findPatient(int, PatientData&) override { return false; }
    bool getFirstStudy(StudyData&) override { return false; }
    bool getNextStudy(StudyData&) override { return false; }
    bool getFirstPatient(PatientData&) override { return false; }
    bool getNextPatient(PatientData&) override { return false; }
    std::string getDefaultConfigValue(const std::string&) override { return {}; }
    std::string readConfigValue(const std::string&) override { return {}; }
    void writeConfigValue(const std::string&, const std::string&) override {}
    void setDefaultReportOption(const std::string&, const std::string&) override {}
    std::string getDefaultReportOption(const std::string&) override { return {}; }
    void saveArchive(const std::vector<std::string>&, const std::string&) override {}
    int loadArchive(const std::string&) override { return 0; }
    void importStudyFiles(const std::string&) override {}
};

} // namespace

TEST(THolterDatabase, BaseColourGroupOperationsAnswerTheirDefaults)
{
    BareDatabase database;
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

TEST(THolterDatabase, RecordsCopyWholeAndKeepTheirWidths)
{
    THolterDatabase::StudyData study;
    study.id = 7;
    study.studyDateTime = "20240131235959";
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

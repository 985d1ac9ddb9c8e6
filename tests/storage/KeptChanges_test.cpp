#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/TBeatClassification.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TStudyArchive.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

// The file's identity: a save replaces it, so an equal one was not written.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A database with one closed processed study of a few seconds.
class KeptChanges : public ::testing::Test {
protected:
    KeptChanges() {
        useTestTypeLabels();
        db = std::make_unique<TRawFileHolterDatabase>();
        THolterDatabase::StudyData record = studyRecord(0);
        THolterDatabase::PatientData patient = patientRecord("García");
        THolterStudy* study = db->createStudyWithPatient(record, patient);
        const std::vector<signed char> samples(3 * 250, 5);
        study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
        // Processed, its parts are opened as they are rather than made anew.
        study->status = THolterStudy::PROCESSED_STUDY;
        db->saveStudy(study);
        number = study->id;
        db->closeStudy(study);
        db->saveChanges(nullptr);
    }
    fs::path file(const char* extension) const {
        return temp / "db" / TStudyArchive::fileName(number, extension);
    }

    TempFolder temp;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", madeFolder(temp / "db").string()};
    std::unique_ptr<TRawFileHolterDatabase> db;
    int number = 0;
};

// Each part an open study keeps until it closes: unchanged, it is named
// nowhere and its file is not written at the close; changed, it is named and
// written; its change dropped, it is named nowhere and not written.
TEST_F(KeptChanges, OnlyWhatChangedIsNamedAndWritten) {
    const struct {
        const char* name;
        const char* extension;
        std::function<void(THolterStudy&)> change;
    } parts[] = {
        {"beat classes", "class", [](THolterStudy& s) { s.classification->newClass(); }},
        {"events", "events",
         [](THolterStudy& s) {
             THolterEvent* event = s.events->addEvent();
             event->start = 1.0;
             event->duration = 0.5;
         }},
    };
    for (const auto& part : parts) {
        for (const char* what : {"unchanged", "changed", "dropped"}) {
            SCOPED_TRACE(std::string(part.name) + ", " + what);
            const std::string kind = what;
            THolterStudy* study = db->openStudy(number);
            const ino_t before = inodeOf(file(part.extension));
            if (kind != "unchanged") part.change(*study);
            if (kind == "dropped") db->dropChanges(study);
            const std::vector<std::string> named = db->unsavedChanges(study);
            if (kind == "changed") {
                ASSERT_EQ(named.size(), 1U);
                EXPECT_NE(named.front().find(file(part.extension).filename().string()),
                          std::string::npos)
                    << named.front();
            } else {
                EXPECT_TRUE(named.empty());
            }
            db->closeStudy(study);
            EXPECT_EQ(inodeOf(file(part.extension)) != before, kind == "changed");
        }
    }
}

// A save of the changes that the folder refuses keeps them, named, for the
// next try; once the folder answers, the same save writes them and nothing
// is left to name.
TEST_F(KeptChanges, ARefusedSaveKeepsTheChangesForTheNextTry) {
    LosableFolder held(temp / "db");
    THolterStudy* study = db->openStudy(number);
    study->classification->newClass();
    const ino_t before = inodeOf(file("class"));
    held.fallSilentAfter(0);
    EXPECT_THROW(db->saveChanges(study), platform::EFolderUnreachable);
    EXPECT_EQ(db->unsavedChanges(study).size(), 1U);
    EXPECT_EQ(inodeOf(file("class")), before);
    held.answerAgain();
    db->saveChanges(study);
    EXPECT_TRUE(db->unsavedChanges(study).empty());
    EXPECT_NE(inodeOf(file("class")), before);
    db->closeStudy(study);
}

// The default report options: a change saved at once leaves nothing to save
// at the close; one whose save was refused and whose file could not be read
// again stays named until saved.
TEST_F(KeptChanges, TheReportDefaultsAreSavedOnlyWhenUnsaved) {
    const fs::path defaults = temp / "db" / "DefaultReportOptions";
    const ino_t written = inodeOf(defaults);
    EXPECT_TRUE(db->unsavedChanges(nullptr).empty());
    db->setDefaultReportOption("showHrv", "0");
    EXPECT_NE(inodeOf(defaults), written);
    EXPECT_TRUE(db->unsavedChanges(nullptr).empty());
    const ino_t saved = inodeOf(defaults);
    db.reset();
    EXPECT_EQ(inodeOf(defaults), saved) << "nothing written again at the close";
}

}  // namespace

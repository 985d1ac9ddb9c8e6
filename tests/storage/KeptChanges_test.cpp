#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/TBeatClassification.h"
#include "model/THolterEditedResults.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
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

// A part of an open study, by its file's extension, and what a test does to it.
struct StudyPart {
    const char* name;
    const char* extension;
    std::function<void(THolterStudy&)> change;
};

// Each part an open study keeps until it closes: unchanged, it is named
// nowhere and its file is not written at the close; changed, it is named and
// written; its change dropped, it is named nowhere and not written.
TEST_F(KeptChanges, OnlyWhatChangedIsNamedAndWritten) {
    const StudyPart parts[] = {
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

// A part of an open study written only when asked (its record, its report
// document, its edited results) whose save the folder refused: what the
// save was to write stays a change of the study, named by its file. Saved
// with the study's changes once the folder answers, it is named no more;
// dropped, or the study closed, it is forgotten and never written.
TEST_F(KeptChanges, WhatARefusedSaveDidNotWriteStaysAChange) {
    // Each part changed and saved.
    const StudyPart parts[] = {
        {"study data", "study",
         [this](THolterStudy& s) {
             s.studyData["comments"] = "Ejercicio";
             db->saveStudy(&s);
         }},
        {"report document", "report",
         [](THolterStudy& s) {
             s.reportData->setUserData("HEART_RATE/avgBPMvalue", "Ejercicio");
             s.reportData->save();
         }},
        {"edited results", "results",
         [](THolterStudy& s) {
             s.editedResults->setValue("Ejercicio", 1.0);
             s.editedResults->save();
         }},
    };
    LosableFolder held(temp / "db");
    for (const auto& part : parts) {
        // Saved last: the file then holds the change.
        for (const char* then : {"dropped", "closed", "saved"}) {
            SCOPED_TRACE(std::string(part.name) + ", " + then);
            const std::string end = then;
            THolterStudy* study = db->openStudy(number);
            held.fallSilentAfter(0);
            EXPECT_THROW(part.change(*study), platform::EFolderUnreachable);
            held.answerAgain();
            const std::vector<std::string> named = db->unsavedChanges(study);
            ASSERT_EQ(named.size(), 1U);
            EXPECT_NE(named.front().find(file(part.extension).filename().string()),
                      std::string::npos)
                << named.front();
            if (end == "saved") db->saveChanges(study);
            if (end == "dropped") db->dropChanges(study);
            EXPECT_EQ(db->unsavedChanges(study).size(), end == "closed" ? 1U : 0U);
            db->closeStudy(study);
            EXPECT_EQ(readWholeFile(file(part.extension)).find("Ejercicio") != std::string::npos,
                      end == "saved");
        }
    }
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

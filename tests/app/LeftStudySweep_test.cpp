#include <gtest/gtest.h>

#include <QDialog>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/TLeftStudySweep.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

// Generous: only a broken test waits this long.
constexpr int kSweepLimitMs = 60000;

bool anyFileStartingWith(const fs::path& folder, const std::string& prefix) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) return true;
    return false;
}

// A study a road left unfinished while its database folder does not answer
// stays while the folder does not answer, and while a dialog is open; once
// the folder answers again and no dialog is open, the sweep's next look
// takes it out whole, the stored study as it was.
TEST(LeftStudySweep, TakesOutWhatARoadLeftOnceTheFolderAnswersAgain) {
    useTestTypeLabels();
    const TempFolder temp;
    const fs::path folder = madeFolder(temp.path() / "db");
    const ScopedEnv dataDir("RERIDAVO_DATA_DIR", folder.string());
    const ScopedEnv configDir("RERIDAVO_CONFIG_DIR", (temp.path() / "config").string());
    TRawFileHolterDatabase db;
    THolterDatabase::StudyData record = studyRecord(0);
    THolterDatabase::PatientData patient = patientRecord("Ruiz");
    THolterStudy* stored = db.createStudyWithPatient(record, patient);
    const std::vector<signed char> samples(3 * 250, 5);
    stored->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    stored->status = THolterStudy::ACQUIRED_STUDY;
    db.saveStudy(stored);
    db.closeStudy(stored);
    record = studyRecord(0);
    patient = patientRecord("Paz");
    db.closeStudy(db.createStudyWithPatient(record, patient));  // neither stored nor taken back
    ASSERT_EQ(db.takeStudiesLeftForNextStart(), std::vector<int>{2});

    LosableFolder held(folder);
    held.fallSilentAfter(0);
    TLeftStudySweep sweep(db, std::chrono::milliseconds(5));
    const long asked = held.confirmations();
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.confirmations() >= asked + 3; }, kSweepLimitMs));
    EXPECT_TRUE(anyFileStartingWith(folder, "00000002")) << "taken out while the folder was silent";

    held.answerAgain();
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        EXPECT_FALSE(sweep.look()) << "taken out under an open dialog";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !db.hasStudiesLeft(); }, kSweepLimitMs));
    EXPECT_FALSE(anyFileStartingWith(folder, "00000002"));
    EXPECT_FALSE(db.findPatient(2, patient));
    THolterStudy* kept = db.openStudy(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->signal->getSampleCount(), 250);
    db.closeStudy(kept);
}

}  // namespace

/*
 * Runs the demo study tool from raw bytes to a stored study, against a real file database in a
 * temporary folder. A synthetic recording is rendered to a string, read back as raw samples and
 * handed to TDemoStudy::make with a fixed patient and start time. One test reads the finished
 * study back from the database; the other cuts the writing short at two points and checks that the
 * folder and the database are as they were.
 */
#include "tools/demo_study/TDemoStudy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/demo_study/TRawSamples.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 100;
constexpr int kChannels = 2;
constexpr int kMinutes = 4;

// Four minutes at 150 beats a minute, as the raw file the tool reads holds
// them: 52 KB of signal file, and more of beats, so that a full disk may stop
// either.
std::string rawRecording() {
    // The tests derive their expected numbers from these options: 4 minutes at 150 beats a minute
    // are about 600 beats, and 240 s at 100 samples a second are 24000 samples per channel.
    SynthOptions options;
    options.sampleRate = kRate;
    options.channels = kChannels;
    options.duration_s = kMinutes * 60.0;
    options.heartRate_bpm = 150.0;
    const TSyntheticEcg ecg(options);
    // One byte per sample with the channels interleaved, so 24000 frames of 2 channels take 48000
    // bytes.
    std::string raw(static_cast<std::size_t>(ecg.getSampleCount() * kChannels), '\0');
    ecg.renderFrames(0, ecg.getSampleCount(), reinterpret_cast<signed char*>(raw.data()));
    return raw;
}

THolterDatabase::PatientData demoPatient() {
    THolterDatabase::PatientData patient;
    patient.surname = "Moody";
    patient.name = "Registro";
    return patient;
}

// A set, so that two listings compare equal whatever order the directory iterator gives.
std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class DemoStudyTest : public ::testing::Test {
protected:
    void SetUp() override { useTestTypeLabels(); }

    TDemoStudy::Made make(TRawFileHolterDatabase& database) {
        std::istringstream raw(rawRecording());
        TRawSamples samples(raw, kChannels);
        return TDemoStudy::make(database, samples, {kChannels, kRate, "20260310083000"},
                                demoPatient());
    }

    TempFolder temp;
    // These members build on each other in order of declaration: the folder needs temp, and the
    // variable below needs the folder. The databases are created inside the tests, when the
    // environment already points here.
    fs::path folder = madeFolder(temp.path() / "db");
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
};

}  // namespace

TEST_F(DemoStudyTest, MakesAProcessedStudyOfTheRecordingForItsPatient) {
    TRawFileHolterDatabase database;
    const TDemoStudy::Made made = make(database);
    EXPECT_EQ(made.number, 1);
    // A beat more or less may fall at the ends of the recording, hence the tolerance of 2 around
    // 600.
    EXPECT_NEAR(made.beats, 150 * kMinutes, 2);
    // make leaves the study closed, so the test can open it itself further down.
    EXPECT_FALSE(database.isStudyOpen(made.number));

    THolterDatabase::StudyData record;
    ASSERT_TRUE(database.getFirstStudy(record));
    EXPECT_EQ(record.id, made.number);
    EXPECT_EQ(record.status, THolterStudy::PROCESSED_STUDY);
    EXPECT_EQ(record.recordingDateTime.str(), "20260310083000");
    THolterDatabase::PatientData patient;
    ASSERT_TRUE(database.findPatient(made.number, patient));
    EXPECT_EQ(patient.surname.str(), "Moody");
    THolterStudy* study = database.openStudy(made.number);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->signal->getSampleCount(), kMinutes * 60 * kRate);
    EXPECT_EQ(study->beats->getCount(), made.beats);
    database.closeStudy(study);
}

// A disk that fills up while the recording is written or while the beats
// are: the error is thrown on, and the database lists neither the study nor
// its patient, nor keeps any of its files.
TEST_F(DemoStudyTest, AStudyThatCannotBeFinishedLeavesNothingBehind) {
    const struct {
        rlim_t room;
        const char* fullAt;
    } cases[] = {{32 * 1024, "00000001.ecg"}, {64 * 1024, "00000001.beats"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullAt);
        // Each case starts from an empty folder, so the study gets number 1 again and the expected
        // file names hold.
        fs::remove_all(folder);
        madeFolder(folder);
        TRawFileHolterDatabase database;
        // Listed after the database is constructed, so that any file it creates for itself counts
        // as already there.
        const std::set<std::string> before = fileNames(folder);
        try {
            // The limit lives only inside the try block, so it is gone before the checks below use
            // the database. At 32 KB the signal file itself doesn't fit; at 64 KB it does, and the
            // beats run out of room.
            const ScopedFileSizeLimit diskFull(c.room);
            make(database);
            ADD_FAILURE() << "no error";
        } catch (const EHolterError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "error writing file: " + (folder / c.fullAt).string());
        }
        THolterDatabase::StudyData record;
        EXPECT_FALSE(database.getFirstStudy(record));
        THolterDatabase::PatientData patient;
        EXPECT_FALSE(database.getFirstPatient(patient));
        EXPECT_EQ(fileNames(folder), before);
    }
}

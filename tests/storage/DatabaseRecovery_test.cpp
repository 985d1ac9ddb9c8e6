// What a database finds when it opens after a process died in the middle of
// a change: leftovers are removed, half-made studies taken back, and every
// table still loads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

StudyData newStudyRecord() {
    StudyData record;
    record.ECGChannels = "3";
    record.ECGSamplingRate = "250";
    record.ECGResolution = "8";
    return record;
}

// A new study with its patient, as the new-study workflow makes it, holding
// `frames` frames of samples and saved as acquired.
int addAcquiredStudy(TRawFileHolterDatabase& db, int frames) {
    PatientData patient;
    patient.surname = "Ruiz";
    db.addPatient(patient);
    StudyData record = newStudyRecord();
    THolterStudy* study = db.createStudy(record);
    const std::vector<signed char> samples(static_cast<std::size_t>(frames) * 3, 5);
    study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    study->status = THolterStudy::ACQUIRED_STUDY;
    db.saveStudy(study);
    const int number = study->id;
    db.closeStudy(study);
    return number;
}

// The number of a per-study file name "%08d.<ext>" below the working
// numbers; -1 for any other name (dated copies of damaged files included).
int studyNumberOf(const std::string& name) {
    if (name.size() < 10 || name[8] != '.' || name.find('.', 9) != std::string::npos ||
        name.find_first_not_of("0123456789") != 8)
        return -1;
    const int number = std::stoi(name.substr(0, 8));
    return number < TRawFileHolterDatabase::kFirstWorkingNumber ? number : -1;
}

// Runs `work` in a child process over the same database folder: killed after
// `delay`, or left to end (a full disk: `work` stops at its first error).
void runChild(const std::function<void()>& work, std::chrono::microseconds delay, bool kill) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    if (kill) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
}

// In the child: no file may grow past `bytes`.
void limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

class DatabaseRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { useTestTypeLabels(); }

    // What a database opened now must find: every study of the table opens,
    // every per-study file belongs to one, and nothing is left of the work
    // of ended processes. Returns the studies.
    // A process killed after a creation but before the first save as acquired
    // leaves a new study whose recording has begun: it stays registered and
    // its recording is kept, which is why it refuses to open as a new study.
    std::set<int> expectConsistent(const std::string& context) {
        TRawFileHolterDatabase db;
        std::set<int> studies;
        std::set<int> newStudies;
        StudyData record;
        for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record)) {
            studies.insert(record.id);
            if (record.status == 0) newStudies.insert(record.id);
        }
        for (const int number : studies) {
            try {
                THolterStudy* study = db.openStudy(number);
                EXPECT_NE(study, nullptr) << context;
                db.closeStudy(study);
            } catch (const EHolterError& error) {
                const bool keptRecording =
                    newStudies.count(number) == 1 &&
                    std::string(error.what()).starts_with("signal file holds a recording");
                EXPECT_TRUE(keptRecording)
                    << context << ": study " << number << " does not open: " << error.what();
            }
        }
        for (const std::string& name : namesIn(folder)) {
            const int number = studyNumberOf(name);
            if (number >= 0) {
                EXPECT_EQ(studies.count(number), 1u) << context << ": orphan " << name;
            }
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << context << ": " << name;
        }
        const fs::path staging = folder / "temp";
        EXPECT_TRUE(!fs::exists(staging) || fs::is_empty(staging)) << context;
        return studies;
    }

    // Kills a child doing `work` at `kills` points spread over `span`, and
    // checks the database after each kill.
    void killDuring(const std::function<void(TRawFileHolterDatabase&)>& work, int kills,
                    std::chrono::microseconds span, const std::string& what) {
        std::mt19937 generator(12345);
        std::uniform_int_distribution<long long> draw(0, span.count());
        for (int i = 0; i < kills; ++i) {
            const std::chrono::microseconds delay(draw(generator));
            runChild(
                [&] {
                    TRawFileHolterDatabase db;
                    for (;;) work(db);
                },
                delay, true);
            expectConsistent(what + " killed after " + std::to_string(delay.count()) + " us");
        }
    }

    // Runs `work` once in a child that may write no file past each limit.
    void fillDiskDuring(const std::function<void(TRawFileHolterDatabase&)>& work,
                        const std::vector<rlim_t>& limits, const std::string& what) {
        for (const rlim_t limit : limits) {
            runChild(
                [&] {
                    TRawFileHolterDatabase db;
                    limitFileSize(limit);
                    work(db);
                },
                {}, false);
            expectConsistent(what + " with files limited to " + std::to_string(limit));
        }
    }

    std::vector<std::string> namesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp;
    fs::path folder = temp.path() / "db";
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
};

TEST_F(DatabaseRecoveryTest, TemporaryFilesOfEndedProcessesAreRemovedOnOpen) {
    TRawFileHolterDatabase{};
    const std::vector<std::string> before = namesIn(folder);
    const std::string dead = std::to_string(endedProcessId());
    writeWholeFile(folder / ("STUDIES.tmp-" + dead + "-Ab12Cd"), "<studyTable");
    fs::create_directory(folder / "temp");
    writeWholeFile(folder / "temp" / ("00000003.study.tmp-" + dead + "-Ab12Cd"), "<holter");
    writeWholeFile(folder / "notes.txt", "mine");

    TRawFileHolterDatabase db;

    std::vector<std::string> expected = before;
    expected.push_back("notes.txt");
    expected.push_back("temp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_TRUE(fs::is_empty(folder / "temp"));
}

// Creation and deletion of studies, killed at random points.
TEST_F(DatabaseRecoveryTest, KilledCreationsAndDeletionsLeaveNoHalfStudy) {
    killDuring(
        [](TRawFileHolterDatabase& db) {
            const int number = addAcquiredStudy(db, 500);
            if (number % 2 == 0) db.deleteStudy(number - 1);
        },
        12, std::chrono::milliseconds(60), "creation");
    fillDiskDuring([](TRawFileHolterDatabase& db) { addAcquiredStudy(db, 500); },
                   {0, 300, 900, 2000, 4096, 5000}, "creation");
}

class ArchiveRecoveryTest : public DatabaseRecoveryTest {
protected:
    void SetUp() override {
        DatabaseRecoveryTest::SetUp();
        ScopedEnv sourceDir{"RERIDAVO_DATA_DIR", source.string()};
        TRawFileHolterDatabase db;
        const int first = addAcquiredStudy(db, 20000);
        const int second = addAcquiredStudy(db, 30000);
        db.saveArchive({std::to_string(first), std::to_string(second)}, archive.string());
        fs::create_directories(loose);
        for (const auto& entry : fs::directory_iterator(source))
            if (studyNumberOf(entry.path().filename().string()) == first)
                fs::copy_file(entry.path(), loose / entry.path().filename());
    }

    fs::path source = temp.path() / "source";
    fs::path archive = temp.path() / "two.zip";
    fs::path loose = temp.path() / "loose";
};

TEST_F(ArchiveRecoveryTest, KilledRestoresAndImportsLeaveNoHalfStudy) {
    const auto restore = [this](TRawFileHolterDatabase& db) { db.loadArchive(archive.string()); };
    const auto import = [this](TRawFileHolterDatabase& db) {
        db.importStudyFiles((loose / "00000001.*").string());
    };
    killDuring(restore, 10, std::chrono::milliseconds(80), "restore");
    killDuring(import, 8, std::chrono::milliseconds(60), "import");
    const std::vector<rlim_t> limits = {0, 500, 3000, 20000, 70000, 95000};
    fillDiskDuring(restore, limits, "restore");
    fillDiskDuring(import, limits, "import");
}

// Appends to a recording, killed at random points: the study still opens and
// holds whole frames only.
TEST_F(DatabaseRecoveryTest, KilledSignalAppendsLeaveAnOpenableStudy) {
    int number = 0;
    {
        TRawFileHolterDatabase db;
        number = addAcquiredStudy(db, 10);
    }
    const auto append = [number](TRawFileHolterDatabase& db) {
        THolterStudy* study = db.openStudy(number);
        const std::vector<signed char> samples(3 * 4096 + 2, 9);
        for (int block = 0; block < 50; ++block)
            study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
        db.closeStudy(study);
    };
    killDuring(append, 8, std::chrono::milliseconds(60), "append");
    fillDiskDuring(append, {40000, 100000}, "append");
    TRawFileHolterDatabase db;
    THolterStudy* study = db.openStudy(number);
    ASSERT_NE(study, nullptr);
    EXPECT_GE(study->signal->getSampleCount(), 10);
    EXPECT_EQ((fs::file_size(db.studyFilePath(number, "ecg")) - 4096) / 3,
              static_cast<std::uintmax_t>(study->signal->getSampleCount()));
    db.closeStudy(study);
}

}  // namespace

// What a database finds when it opens after a process died in the middle of
// a change: leftovers are removed, half-made studies taken back, and every
// table still loads.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/failures/DriveFull.h"
#include "platform/refusals/FolderRefusals.h"
#include "platform/sharing/ProcessStamp.h"
#include "platform/text/Translation.h"
#include "storage/TPendingStudies.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TStudyTable.h"
#include "tests/storage/support/KilledRoads.h"
#include "tests/support/ActingComputer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/RoutedHolding.h"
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
// `frames` frames of samples and saved as acquired; made and recorded at
// `made` ("yyyyMMddHHmmss"), when given.
int addAcquiredStudy(TRawFileHolterDatabase& db, int frames, const std::string& made = {}) {
    PatientData patient;
    patient.surname = "Ruiz";
    StudyData record = newStudyRecord();
    record.studyDateTime = made;
    record.recordingDateTime = made;
    THolterStudy* study = db.createStudyWithPatient(record, patient);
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
    int status = 0;
    EXPECT_TRUE(waitForChild(child, status));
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

    // What a database opened now must find (killedRoads::check): every study
    // of the table opens, every patient and per-study file belongs to one,
    // and nothing is left of the work of ended processes.
    void expectConsistent(const std::string& context) {
        killedRoads::Tally tally;
        killedRoads::check(context, tally);
        for (const std::string& problem : tally.problems) ADD_FAILURE() << problem;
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

    // The files of study `number`, by name, with their bytes.
    std::vector<std::pair<std::string, std::string>> filesOfStudy(int number) const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : namesIn(folder))
            if (studyNumberOf(name) == number)
                files.emplace_back(name, readWholeFile(folder / name));
        std::sort(files.begin(), files.end());
        return files;
    }

    // The next start, once this process's marks are ended, lists study
    // `number` whole, with its patient and `files` as they were.
    void expectListedWholeByTheNextStart(
        int number, const std::vector<std::pair<std::string, std::string>>& files,
        const std::string& context);

    TempFolder temp;
    fs::path folder = madeFolder(temp.path() / "db");
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
};

// Every write of the database that a full drive refuses, in place
// (recordings) or by an atomic replace (tables, documents), throws
// ESystemCallError carrying ENOSPC and the file, so that the road above can
// tell the user that the drive is full.
TEST_F(DatabaseRecoveryTest, WritesOnAFullDriveCarryTheErrorAndTheFile) {
    const struct {
        const char* name;
        std::function<void(TRawFileHolterDatabase&, THolterStudy&)> write;
        const char* file;
    } cases[] = {
        {"recording",
         [](TRawFileHolterDatabase&, THolterStudy& study) {
             const std::vector<signed char> samples(3000, 5);
             study.signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
         },
         "00000001.ecg"},
        {"study save",
         [](TRawFileHolterDatabase& db, THolterStudy& study) { db.saveStudy(&study); }, nullptr},
        {"new study",
         [](TRawFileHolterDatabase& db, THolterStudy&) {
             PatientData patient;
             StudyData record = newStudyRecord();
             db.createStudyWithPatient(record, patient);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRawFileHolterDatabase db;
        const int number = addAcquiredStudy(db, 10);
        THolterStudy* study = db.openStudy(number);
        FileSystemRules full;
        full.fsyncError = ENOSPC;
        full.pwriteError = ENOSPC;
        {
            const ScopedFileSystemRules rules(full);
            try {
                c.write(db, *study);
                ADD_FAILURE() << "no error";
            } catch (const ESystemCallError& error) {
                EXPECT_EQ(error.error(), ENOSPC);
                EXPECT_EQ(error.path().rfind(folder.string(), 0), 0u) << error.path();
                if (c.file != nullptr) {
                    EXPECT_EQ(error.path(), (folder / c.file).string());
                }
            }
        }
        db.closeStudy(study);
        db.deleteStudy(number);
    }
}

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

// A working signal file goes at open unless a running process holds its mark
// (one of an earlier version has no mark at all, or a bare pid in it).
TEST_F(DatabaseRecoveryTest, WorkingFilesNoRunningProcessHoldsAreRemovedOnOpen) {
    TRawFileHolterDatabase{};
    fs::create_directories(folder / "temp");
    writeWholeFile(folder / "12345678.ecg", std::string(5000, '\0'));
    writeWholeFile(folder / "12345679.ecg", std::string(5000, '\0'));
    ASSERT_TRUE(TPendingStudies(folder, folder / "temp").claim(12345679));
    writeWholeFile(folder / "12345680.ecg", std::string(5000, '\0'));
    writeWholeFile(folder / "temp" / "12345680.pending", std::to_string(endedProcessId()));
    writeWholeFile(folder / "12345681.ecg", std::string(5000, '\0'));
    writeWholeFile(folder / "temp" / "12345681.pending", std::to_string(::getpid()));

    TRawFileHolterDatabase db;

    EXPECT_FALSE(fs::exists(folder / "12345678.ecg"));
    EXPECT_TRUE(fs::exists(folder / "12345679.ecg"));
    EXPECT_FALSE(fs::exists(folder / "12345680.ecg"));
    EXPECT_FALSE(fs::exists(folder / "temp" / "12345680.pending"));
    EXPECT_FALSE(fs::exists(folder / "12345681.ecg"));
}

// The mark of a change cut short, naming a process that is not the one that
// made it: a bare pid of an earlier version's mark (pid 1, which always
// runs; this very process) or the stamp of another process under a pid that
// runs now.
struct ForeignMark {
    const char* name;
    std::function<std::string()> text;
};

void PrintTo(const ForeignMark& mark, std::ostream* out) { *out << mark.name; }

class ForeignMarkTest : public DatabaseRecoveryTest,
                        public ::testing::WithParamInterface<ForeignMark> {};

// Study 2 was cut short before its records were written: its seven files and
// a recording are on disk, no table lists it. The next open takes it out and
// a new study is made under its number.
TEST_P(ForeignMarkTest, IsTakenBackAtOpenAndANewStudyFollows) {
    {
        TRawFileHolterDatabase db;
        addAcquiredStudy(db, 500);
        addAcquiredStudy(db, 500);
        db.removeStudyRecord(2);
        db.deletePatient(2);
    }
    fs::create_directories(folder / "temp");
    writeWholeFile(folder / "temp" / "00000002.pending", GetParam().text());

    TRawFileHolterDatabase db;

    EXPECT_FALSE(fs::exists(folder / "temp"));
    for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions)
        EXPECT_FALSE(fs::exists(db.studyFilePath(2, extension))) << extension;
    PatientData patient;
    patient.surname = "Nuevo";
    StudyData record = newStudyRecord();
    THolterStudy* study = db.createStudyWithPatient(record, patient);
    EXPECT_EQ(study->id, 2);
    EXPECT_EQ(study->signal->getSampleCount(), 0);
    db.closeStudy(study);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ForeignMarkTest,
    ::testing::Values(ForeignMark{"PidOne", [] { return std::string("1"); }},
                      ForeignMark{"OwnPid", [] { return std::to_string(::getpid()); }},
                      ForeignMark{"OwnPidStartedEarlier",
                                  [] {
                                      std::string stamp = platform::currentProcessStamp();
                                      const auto start = stamp.find(' ') + 1;
                                      stamp.replace(start, stamp.find(' ', start) - start, "0");
                                      return stamp;
                                  }},
                      ForeignMark{"Empty", [] { return std::string(); }}),
    [](const ::testing::TestParamInfo<ForeignMark>& info) { return std::string(info.param.name); });

// The study table's record of `number`, if it lists one.
std::optional<StudyData> listedRecord(TRawFileHolterDatabase& db, int number) {
    StudyData record;
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record))
        if (record.id == number) return record;
    return std::nullopt;
}

// A study stored as acquired by a process that died before it could end the
// study's mark, and what differs in the cases the next start must take it
// out all the same: only a study whose files prove it stored whole is kept.
struct StoredThenKilled {
    const char* name;
    bool kept;
    // Changes what the store left before the process died, if anything;
    // `note` is the recording size the mark gets.
    std::function<void(const fs::path& folder, TRawFileHolterDatabase& db, std::uintmax_t& note)>
        change;
};

void PrintTo(const StoredThenKilled& row, std::ostream* out) { *out << row.name; }

// The mark a process makes for the study's change, noted stored as the
// store notes it, left by a child that ends with it: the state of a process
// killed after the store and before the mark's end.
void leaveNotedMark(const fs::path& folder, int number, std::uintmax_t recordingBytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        TPendingStudies pending(folder, folder / "temp");
        const bool claimed = pending.claim(number);
        if (claimed) pending.noteStored(number, recordingBytes);
        ::_exit(claimed ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    ASSERT_EQ(status, 0);
}

constexpr int kStoredFrames = 750;

// Two studies stored as acquired, the second of kStoredFrames frames, and
// `then` done with the second's number before the database closes; the
// second's number.
int storeTwoStudies(const std::function<void(TRawFileHolterDatabase& db, int number)>& then) {
    TRawFileHolterDatabase db;
    addAcquiredStudy(db, 500);
    const int number = addAcquiredStudy(db, kStoredFrames);
    then(db, number);
    return number;
}

// The studies of storeTwoStudies, the second left marked, when `marked`, by
// a process killed after its store; the second's number.
int storeTwoStudiesMarkedIf(const fs::path& folder, bool marked) {
    return storeTwoStudies([&](TRawFileHolterDatabase& db, int stored) {
        if (marked) leaveNotedMark(folder, stored, fs::file_size(db.studyFilePath(stored, "ecg")));
    });
}

// The second study of storeTwoStudies, kept whole: it opens acquired, with
// all its samples.
void expectStoredWhole(TRawFileHolterDatabase& db, int number) {
    THolterStudy* study = db.openStudy(number);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->status, THolterStudy::ACQUIRED_STUDY);
    EXPECT_EQ(study->signal->getSampleCount(), kStoredFrames);
    db.closeStudy(study);
}

void DatabaseRecoveryTest::expectListedWholeByTheNextStart(
    int number, const std::vector<std::pair<std::string, std::string>>& files,
    const std::string& context) {
    endThisProcessesMarks(folder / "temp");
    TRawFileHolterDatabase next;
    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_TRUE(listedRecord(next, number).has_value());
    EXPECT_TRUE(filesOfStudy(number) == files);
    PatientData patient;
    EXPECT_TRUE(next.findPatient(number, patient));
    expectStoredWhole(next, number);
    expectConsistent(context);
}

class StoredThenKilledTest : public DatabaseRecoveryTest,
                             public ::testing::WithParamInterface<StoredThenKilled> {};

TEST_P(StoredThenKilledTest, TheNextStartKeepsOnlyAStudyStoredWhole) {
    const int number = storeTwoStudies([this](TRawFileHolterDatabase& db, int stored) {
        std::uintmax_t note = fs::file_size(db.studyFilePath(stored, "ecg"));
        GetParam().change(folder, db, note);
        leaveNotedMark(folder, stored, note);
    });

    TRawFileHolterDatabase db;

    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_EQ(listedRecord(db, number).has_value(), GetParam().kept);
    EXPECT_EQ(fs::exists(db.studyFilePath(number, "ecg")), GetParam().kept);
    PatientData patient;
    EXPECT_EQ(db.findPatient(number, patient), GetParam().kept);
    if (!GetParam().kept) return;
    EXPECT_EQ(patient.surname.str(), "Ruiz");
    expectStoredWhole(db, number);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoredThenKilledTest,
    ::testing::Values(
        StoredThenKilled{"AfterTheStore", true, [](auto&, auto&, auto&) {}},
        StoredThenKilled{"BeforeThePatient", true,
                         [](const fs::path&, TRawFileHolterDatabase& db, std::uintmax_t&) {
                             db.deletePatient(2);
                         }},
        StoredThenKilled{"BeforeTheTable", false,
                         [](const fs::path&, TRawFileHolterDatabase& db, std::uintmax_t&) {
                             StudyData record = listedRecord(db, 2).value();
                             record.status = THolterStudy::NEW_STUDY;
                             db.removeStudyRecord(2);
                             db.appendStudy(record);
                         }},
        StoredThenKilled{"RecordingCut", false,
                         [](const fs::path&, TRawFileHolterDatabase& db, std::uintmax_t&) {
                             const fs::path recording = db.studyFilePath(2, "ecg");
                             fs::resize_file(recording, fs::file_size(recording) - 3);
                         }},
        StoredThenKilled{
            "NoteOfAnotherSize", false,
            [](const fs::path&, TRawFileHolterDatabase&, std::uintmax_t& note) { note += 3; }},
        StoredThenKilled{"AFileStillStaged", false,
                         [](const fs::path& folder, TRawFileHolterDatabase& db, std::uintmax_t&) {
                             fs::create_directories(folder / "temp");
                             fs::rename(db.studyFilePath(2, "events"),
                                        folder / "temp" / "00000002.events");
                         }},
        StoredThenKilled{"HeaderOfAnotherStudy", false,
                         [](const fs::path&, TRawFileHolterDatabase& db, std::uintmax_t&) {
                             fs::copy_file(db.studyFilePath(1, "ecg"), db.studyFilePath(2, "ecg"),
                                           fs::copy_options::overwrite_existing);
                             const std::vector<signed char> samples(250 * 3, 5);
                             std::ofstream(db.studyFilePath(2, "ecg"), std::ios::app)
                                 .write(reinterpret_cast<const char*>(samples.data()),
                                        static_cast<std::streamsize>(samples.size()));
                         }}),
    [](const ::testing::TestParamInfo<StoredThenKilled>& info) {
        return std::string(info.param.name);
    });

// A study stored whole by a process killed before the end of its mark, and
// a start that cannot read one of its files: a read the disk fails or a
// network folder refuses while it reconnects, a document or a header left
// damaged. Nothing of it proves the store cut short, so nothing is taken
// out: the start leaves the study, its files and its mark as they are and
// says so, and the next start that reads them keeps the study whole.
struct UnreadableAtStart {
    const char* name;
    FileSystemRules rules;
    // Damages a file of study 2 in `folder`, if anything; the bytes it had
    // are put back before the next start.
    std::function<void(const fs::path& folder)> damage;
    // The start made by a window's thread, its calls through the door.
    bool routed = false;
};

void PrintTo(const UnreadableAtStart& row, std::ostream* out) { *out << row.name; }

FileSystemRules failingOpensOf(const char* name, int error) {
    FileSystemRules rules;
    rules.failingOpens = {name, error, 1000};
    return rules;
}

// Every read of the file of that name failing with `error` from `from` on.
FileSystemRules failingReadsOf(const char* name, int error, off_t from = 0) {
    FileSystemRules rules;
    rules.failingReads = {name, error, from};
    return rules;
}

// The removals of files of the names `removed`, and the renames onto those
// `replaced` (a table saved), failing with `error`.
FileSystemRules failingChangesOf(std::vector<std::string> removed,
                                 std::vector<std::string> replaced, int error) {
    FileSystemRules rules;
    rules.failingChanges = {std::move(removed), std::move(replaced), error};
    return rules;
}

void truncateToHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

class UnreadableAtStartTest : public DatabaseRecoveryTest,
                              public ::testing::WithParamInterface<UnreadableAtStart> {
protected:
    // The studies of storeTwoStudies, the second left marked by a process
    // killed after its store; the second's number.
    int storeAndLeaveMarked() { return storeTwoStudiesMarkedIf(folder, true); }
};

TEST_P(UnreadableAtStartTest, KeepsTheStudyMarkedUntilAStartReadsIt) {
    const int number = storeAndLeaveMarked();
    const auto stored = filesOfStudy(number);
    if (GetParam().damage) GetParam().damage(folder);
    const auto damaged = filesOfStudy(number);
    const fs::path mark = folder / "temp" / "00000002.pending";
    const std::string marked = readWholeFile(mark);

    {
        platform::LogCapture log;
        {
            std::optional<RoutedHolding> held;
            if (GetParam().routed) held.emplace(folder);
            const ScopedFileSystemRules rules(GetParam().rules);
            TRawFileHolterDatabase db;
        }
        EXPECT_EQ(filesOfStudy(number), damaged);
        EXPECT_EQ(readWholeFile(mark), marked);
        const auto records = log.records();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
            return record.text.find("study 2 was left marked") != std::string::npos &&
                   record.text.find("judged again at the next start") != std::string::npos;
        }));
    }

    for (const auto& [name, bytes] : stored) writeWholeFile(folder / name, bytes);
    TRawFileHolterDatabase db;
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_TRUE(listedRecord(db, number).has_value());
    expectStoredWhole(db, number);
}

// The study a start keeps in doubt is its user's to delete, in the same
// run: the deletion takes out its files, records and mark, and leaves the
// other study as it was.
TEST_P(UnreadableAtStartTest, TheUsersDeletionTakesItOutWithItsMark) {
    const int number = storeAndLeaveMarked();
    const auto first = filesOfStudy(1);
    if (GetParam().damage) GetParam().damage(folder);
    const fs::path mark = folder / "temp" / "00000002.pending";
    std::optional<TRawFileHolterDatabase> db;
    {
        const ScopedFileSystemRules rules(GetParam().rules);
        db.emplace();
    }
    ASSERT_TRUE(fs::exists(mark)) << "kept in doubt";

    db->deleteStudy(number);

    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_TRUE(filesOfStudy(number).empty());
    EXPECT_FALSE(listedRecord(*db, number).has_value());
    PatientData patient;
    EXPECT_FALSE(db->findPatient(number, patient));
    EXPECT_EQ(filesOfStudy(1), first);
    db.reset();
    TRawFileHolterDatabase next;
    EXPECT_TRUE(listedRecord(next, 1).has_value());
    EXPECT_FALSE(listedRecord(next, number).has_value());
    expectConsistent("a study in doubt deleted");
}

INSTANTIATE_TEST_SUITE_P(
    Reads, UnreadableAtStartTest,
    ::testing::Values(
        UnreadableAtStart{"DocumentReadFails", failingOpensOf("00000002.study", EIO), {}},
        UnreadableAtStart{
            "DocumentOfAFolderReconnecting", failingOpensOf("00000002.study", ENOTCONN), {}},
        UnreadableAtStart{"RecordingReadFails", failingOpensOf("00000002.ecg", EIO), {}},
        UnreadableAtStart{"MarkReadFails", failingOpensOf("00000002.pending", EIO), {}},
        UnreadableAtStart{"MarkReadsFail", failingReadsOf("00000002.pending", EIO), {}},
        UnreadableAtStart{"MarkReadsFailRouted", failingReadsOf("00000002.pending", EIO), {}, true},
        UnreadableAtStart{"MarkReadsFailOnAFolderReconnectingRouted",
                          failingReadsOf("00000002.pending", ENOTCONN),
                          {},
                          true},
        UnreadableAtStart{
            "MarkReadShortThenFailsRouted", failingReadsOf("00000002.pending", EIO, 10), {}, true},
        UnreadableAtStart{
            "DocumentReadsFailRouted", failingReadsOf("00000002.study", ESTALE), {}, true},
        UnreadableAtStart{"HeaderReadsFail", failingReadsOf("00000002.ecg", EIO), {}},
        UnreadableAtStart{"HeaderReadsFailRouted", failingReadsOf("00000002.ecg", EIO), {}, true},
        UnreadableAtStart{
            "DocumentCutShort",
            {},
            [](const fs::path& folder) { truncateToHalf(folder / "00000002.study"); }},
        UnreadableAtStart{"DocumentNotXml",
                          {},
                          [](const fs::path& folder) {
                              writeWholeFile(folder / "00000002.study", "\x01\x02 study");
                          }},
        UnreadableAtStart{
            "HeaderDamaged",
            {},
            [](const fs::path& folder) {
                std::fstream recording(folder / "00000002.ecg",
                                       std::ios::in | std::ios::out | std::ios::binary);
                const std::string noZero(4096, 'x');
                recording.write(noZero.data(), static_cast<std::streamsize>(noZero.size()));
            }}),
    [](const ::testing::TestParamInfo<UnreadableAtStart>& info) {
        return std::string(info.param.name);
    });

// A deletion whose mark a folder answers only in part. A look at its new
// mark that fails while the mark reads: the deletion is over all the same,
// and no mark of it is left for the next start to take the study out by.
// The mark of a change cut short that cannot be read: the deletion is
// refused in the user's words, naming the study, and changes nothing; the
// next start that reads the mark keeps the study stored whole.
struct HalfAnsweredMark {
    const char* name;
    bool markedBefore;
    FileSystemRules rules;
    std::string refusal;  // empty: deleted
};

void PrintTo(const HalfAnsweredMark& row, std::ostream* out) { *out << row.name; }

class HalfAnsweredMarkTest : public DatabaseRecoveryTest,
                             public ::testing::WithParamInterface<HalfAnsweredMark> {};

TEST_P(HalfAnsweredMarkTest, ADeletionIsOverOrRefusedInTheUsersWords) {
    const int number = storeTwoStudiesMarkedIf(folder, GetParam().markedBefore);
    std::string refusal;
    {
        const ScopedFileSystemRules rules(GetParam().rules);
        TRawFileHolterDatabase db;
        try {
            db.deleteStudy(number);
        } catch (const EHolterError& error) {
            refusal = error.what();
        }
    }
    EXPECT_EQ(refusal, GetParam().refusal);

    TRawFileHolterDatabase db;
    const bool kept = !GetParam().refusal.empty();
    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_EQ(listedRecord(db, number).has_value(), kept);
    EXPECT_EQ(fs::exists(db.studyFilePath(number, "ecg")), kept);
    if (kept) expectStoredWhole(db, number);
    expectConsistent(GetParam().name);
}

FileSystemRules failingLooksOf(const char* name, int error) {
    FileSystemRules rules;
    rules.failingLooks = {name, error};
    return rules;
}

INSTANTIATE_TEST_SUITE_P(
    Marks, HalfAnsweredMarkTest,
    ::testing::Values(HalfAnsweredMark{"LookAtTheNewMarkFails", false,
                                       failingLooksOf("00000002.pending", EIO), ""},
                      HalfAnsweredMark{
                          "MarkOfAChangeCutShortUnread", true,
                          failingOpensOf("00000002.pending", EIO),
                          "El estudio 2 no se puede borrar ahora: no se puede saber si otro "
                          "programa lo está cambiando. Vuelva a intentarlo más tarde."}),
    [](const ::testing::TestParamInfo<HalfAnsweredMark>& info) {
        return std::string(info.param.name);
    });

// A deletion whose study table rewrite fails is told failed and has removed
// nothing; a mark it cannot remove either (a disk's error, a network folder
// that dropped its connection) says what it was, and nothing does the
// deletion later: not a road of this program, not the next start, which
// keeps the study whole, also one a start had kept in doubt, whose mark the
// deletion took over.
struct RefusedDeletion {
    const char* name;
    bool inDoubt;
    int error;  // of the table's rewrite and of the removal of the deletion's mark
};

void PrintTo(const RefusedDeletion& row, std::ostream* out) { *out << row.name; }

class RefusedDeletionTest : public DatabaseRecoveryTest,
                            public ::testing::WithParamInterface<RefusedDeletion> {};

TEST_P(RefusedDeletionTest, IsDoneByNoLaterStart) {
    const int number = storeTwoStudiesMarkedIf(folder, GetParam().inDoubt);
    const auto files = filesOfStudy(number);
    const fs::path mark = folder / "temp" / "00000002.pending";
    {
        std::optional<TRawFileHolterDatabase> db;
        {
            FileSystemRules unread;
            if (GetParam().inDoubt) unread = failingOpensOf("00000002.study", EIO);
            const ScopedFileSystemRules rules(unread);
            db.emplace();
        }
        ASSERT_EQ(fs::exists(mark), GetParam().inDoubt);
        {
            const ScopedFileSystemRules rules(
                failingChangesOf({"00000002.pending"}, {"STUDIES"}, GetParam().error));
            EXPECT_THROW(db->deleteStudy(number), EHolterError);
        }
        EXPECT_FALSE(db->lastDeletionRemovedAny());
        ASSERT_TRUE(fs::exists(mark)) << "its removal failed";
        EXPECT_TRUE(db->takeStudiesLeftForNextStart().empty());
        EXPECT_FALSE(db->hasStudiesLeft());
        EXPECT_TRUE(listedRecord(*db, number).has_value());
        EXPECT_TRUE(filesOfStudy(number) == files);
    }
    expectListedWholeByTheNextStart(number, files, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, RefusedDeletionTest,
    ::testing::Values(RefusedDeletion{"MarkRemovalFails", false, EIO},
                      RefusedDeletion{"MarkRemovalOnAFolderReconnecting", false, ENOTCONN},
                      RefusedDeletion{"StudyInDoubtMarkRemovalFails", true, EIO},
                      RefusedDeletion{"StudyInDoubtOnAFolderReconnecting", true, ENOTCONN}),
    [](const ::testing::TestParamInfo<RefusedDeletion>& info) {
        return std::string(info.param.name);
    });

// A deletion told refused whose record is gone all the same: its table's
// rewrite left unanswered past the bound and then made by the folder (a
// network folder performing the rename after the program gave it up), or
// made while the mark could not say so (the mark's rewrite failing). Its
// mark still says its record's removal unconfirmed: the next start lists
// the study again, whole, with its patient and its files as they were; also
// a study a start had kept in doubt, whose mark the deletion took over.
struct UnconfirmedDeletion {
    const char* name;
    bool inDoubt;
    bool madeLate;  // else the mark's confirmation fails
};

void PrintTo(const UnconfirmedDeletion& row, std::ostream* out) { *out << row.name; }

class UnconfirmedDeletionTest : public DatabaseRecoveryTest,
                                public ::testing::WithParamInterface<UnconfirmedDeletion> {
protected:
    // The deletion with the rename onto STUDIES held by the folder until
    // the deletion was refused, and made then.
    void refuseAndMakeLate(TRawFileHolterDatabase& db, int number) {
        const RoutedHolding held(folder);
        HungFolder hung(folder, [](std::string_view call, const fs::path& path) {
            return call == "rename" && path.filename() == "STUDIES";
        });
        try {
            const BoundLeaving bound;
            db.deleteStudy(number);
            ADD_FAILURE() << "deleted";
        } catch (const platform::EFolderUnreachable& refusal) {
            EXPECT_EQ(refusal.inFlight().filename(), "STUDIES");
        }
        EXPECT_EQ(hung.callsHeld(), 1);
        EXPECT_FALSE(db.lastDeletionRemovedAny());
        EXPECT_TRUE(listedRecord(db, number).has_value());
        hung.answer();
        EXPECT_TRUE(abandonedCallsReturned());
    }
    void failTheConfirmation(TRawFileHolterDatabase& db, int number) {
        const ScopedFileSystemRules rules(failingChangesOf({}, {"00000002.pending"}, EIO));
        EXPECT_THROW(db.deleteStudy(number), EHolterError);
        EXPECT_TRUE(db.lastDeletionRemovedAny());
    }
};

TEST_P(UnconfirmedDeletionTest, IsListedAgainWholeByTheNextStart) {
    const int number = storeTwoStudiesMarkedIf(folder, GetParam().inDoubt);
    const auto files = filesOfStudy(number);
    {
        std::optional<TRawFileHolterDatabase> db;
        {
            FileSystemRules unread;
            if (GetParam().inDoubt) unread = failingOpensOf("00000002.study", EIO);
            const ScopedFileSystemRules rules(unread);
            db.emplace();
        }
        if (GetParam().madeLate)
            refuseAndMakeLate(*db, number);
        else
            failTheConfirmation(*db, number);
        EXPECT_TRUE(db->takeStudiesLeftForNextStart().empty());
        EXPECT_TRUE(filesOfStudy(number) == files);
    }
    TStudyTable written(folder);
    written.loadStudyTable();
    ASSERT_FALSE(std::any_of(written.records().begin(), written.records().end(),
                             [number](const StudyData& record) { return record.id == number; }))
        << "the record is gone from the table";
    expectListedWholeByTheNextStart(number, files, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, UnconfirmedDeletionTest,
    ::testing::Values(UnconfirmedDeletion{"RewriteRefusedAndMadeLate", false, true},
                      UnconfirmedDeletion{"StudyInDoubtRewriteRefusedAndMadeLate", true, true},
                      UnconfirmedDeletion{"ConfirmationFails", false, false}),
    [](const ::testing::TestParamInfo<UnconfirmedDeletion>& info) {
        return std::string(info.param.name);
    });

// A deletion that has removed its study's record is done, and is told so,
// with what it could not tidy (its patient record, a file) named in the
// user's language; the next start tidies that.
struct UntidiedDeletion {
    const char* name;
    FileSystemRules rules;
    const char* left;
};

void PrintTo(const UntidiedDeletion& row, std::ostream* out) { *out << row.name; }

class UntidiedDeletionTest : public DatabaseRecoveryTest,
                             public ::testing::WithParamInterface<UntidiedDeletion> {};

TEST_P(UntidiedDeletionTest, IsToldDoneWithWhatItLeft) {
    const int number = storeTwoStudies([](TRawFileHolterDatabase&, int) {});
    const auto first = filesOfStudy(1);
    {
        TRawFileHolterDatabase db;
        {
            const ScopedFileSystemRules rules(GetParam().rules);
            EXPECT_NO_THROW(db.deleteStudy(number));
        }
        EXPECT_TRUE(db.lastDeletionRemovedAny());
        EXPECT_FALSE(listedRecord(db, number).has_value());
        const std::string left = GetParam().left;
        EXPECT_EQ(db.lastDeletionLeftText(),
                  "El estudio 2 se borró, pero no se pudo quitar todo lo que tenía (" + left +
                      "): se quitará la próxima vez que se inicie el programa.");
        platform::setLanguage("en");
        EXPECT_EQ(db.lastDeletionLeftText(),
                  "Study 2 was deleted, but not everything it had could be removed (" + left +
                      "): it will be removed the next time the program starts.");
        platform::setLanguage("");
        EXPECT_TRUE(db.takeStudiesLeftForNextStart().empty());
    }
    endThisProcessesMarks(folder / "temp");

    TRawFileHolterDatabase next;
    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_TRUE(filesOfStudy(number).empty());
    EXPECT_FALSE(listedRecord(next, number).has_value());
    PatientData patient;
    EXPECT_FALSE(next.findPatient(number, patient));
    EXPECT_TRUE(filesOfStudy(1) == first);
    expectConsistent(GetParam().name);
    next.deleteStudy(1);
    EXPECT_EQ(next.lastDeletionLeftText(), "") << "a deletion that left nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, UntidiedDeletionTest,
    ::testing::Values(UntidiedDeletion{"PatientsRewriteFails",
                                       failingChangesOf({}, {"PATIENTS"}, EIO), "PATIENTS"},
                      UntidiedDeletion{"RecordingRemovalFails",
                                       failingChangesOf({"00000002.ecg"}, {}, EIO), "00000002.ecg"},
                      UntidiedDeletion{"DocumentRemovalOnAFolderReconnecting",
                                       failingChangesOf({"00000002.study"}, {}, ENOTCONN),
                                       "00000002.study"}),
    [](const ::testing::TestParamInfo<UntidiedDeletion>& info) {
        return std::string(info.param.name);
    });

// A claim tells a mark its own only by what that claim wrote: a mark that
// an earlier object of this process left (its change never ended) is
// another change's, kept for the next start to judge.
TEST_F(DatabaseRecoveryTest, AMarkAnEarlierObjectOfThisProcessLeftIsNoNewClaimsOwn) {
    const fs::path mark = folder / "temp" / "00000001.pending";
    {
        TPendingStudies earlier(folder, folder / "temp");
        ASSERT_TRUE(earlier.claim(1));
    }
    const std::string left = readWholeFile(mark);
    TPendingStudies later(folder, folder / "temp");
    EXPECT_FALSE(later.claim(1));
    EXPECT_FALSE(later.holds(1));
    EXPECT_TRUE(later.markedElsewhere(1));
    EXPECT_EQ(readWholeFile(mark), left);
}

// The mark of a change that a program of another computer left: that
// process cannot be looked at from here, and it may still hold the folder
// and write there. A start here leaves the study and the mark as they are,
// and a deletion of it is refused in the user's words, naming that
// computer; a start on that computer judges the mark as any of its own.
TEST_F(DatabaseRecoveryTest, AnotherComputersMarkIsLeftToThatComputer) {
    const int number = storeTwoStudies([](TRawFileHolterDatabase&, int) {});
    const auto files = filesOfStudy(number);
    const platform::Computer here = platform::thisComputer();
    const auto actAsTheOther = [] { actAsComputer("puesto-2", std::string(32, 'b')); };
    const pid_t child = ::fork();
    if (child == 0) {
        actAsTheOther();
        TPendingStudies pending(folder, folder / "temp");
        ::_exit(pending.claim(number) ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    ASSERT_EQ(status, 0);
    const fs::path mark = folder / "temp" / "00000002.pending";
    const std::string marked = readWholeFile(mark);

    {
        platform::LogCapture log;
        TRawFileHolterDatabase db;
        const auto records = log.records();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
            return record.text.find("left to a start on that computer") != std::string::npos;
        }));
        const std::pair<const char*, const char*> refusals[] = {
            {"",
             "El estudio 2 no se puede borrar ahora: un programa del ordenador puesto-2 lo está "
             "cambiando, o lo dejó a medias, y solo allí se puede saber. Vuelva a intentarlo "
             "después de iniciar el programa en ese ordenador."},
            {"en",
             "Study 2 cannot be deleted now: a program on computer puesto-2 is changing it, or "
             "left it half changed, and only there can that be told. Try again after starting "
             "the program on that computer."}};
        for (const auto& [language, refusal] : refusals) {
            platform::setLanguage(language);
            try {
                db.deleteStudy(number);
                ADD_FAILURE() << "deleted";
            } catch (const EHolterError& error) {
                EXPECT_EQ(std::string(error.what()), refusal);
            }
        }
        platform::setLanguage("");
        EXPECT_FALSE(db.lastDeletionRemovedAny());
        EXPECT_TRUE(listedRecord(db, number).has_value());
    }
    EXPECT_EQ(readWholeFile(mark), marked);
    EXPECT_TRUE(filesOfStudy(number) == files);

    actAsTheOther();
    {
        TRawFileHolterDatabase there;
        EXPECT_FALSE(fs::exists(mark));
        EXPECT_FALSE(listedRecord(there, number).has_value()) << "a change never noted stored";
    }
    actAsComputer(here.host, here.machine);
    expectConsistent("another computer's change taken back there");
}

// A start whose open or read of a table fails knows nothing of what the
// table lists: it is no damaged table to set aside and rebuild from what
// else reads. The start fails with the error, naming the table, and changes
// nothing, byte for byte; the next one that reads the table keeps every
// study.
TEST_F(DatabaseRecoveryTest, AStartWhoseReadOfATableFailsChangesNothing) {
    const int number = storeTwoStudiesMarkedIf(folder, true);
    const auto before = folderContents(folder);
    const std::pair<const char*, FileSystemRules> failures[] = {
        {"reads failing past its start", failingReadsOf("STUDIES", EIO, 100)},
        {"every read failing", failingReadsOf("STUDIES", EIO)},
        {"every open failing", failingOpensOf("STUDIES", EIO)},
        {"opens of a folder reconnecting", failingOpensOf("STUDIES", ENOTCONN)},
    };
    for (const auto& [name, failure] : failures)
        for (const bool routed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (routed ? ", routed" : ""));
            std::string unreadable;
            {
                std::optional<RoutedHolding> held;
                if (routed) held.emplace(folder);
                const ScopedFileSystemRules rules(failure);
                try {
                    TRawFileHolterDatabase db;
                } catch (const EFileUnreadable& error) {
                    unreadable = error.path();
                }
            }
            EXPECT_EQ(fs::path(unreadable).filename(), "STUDIES");
            EXPECT_TRUE(folderContents(folder) == before);
        }
    TRawFileHolterDatabase db;
    EXPECT_FALSE(fs::exists(folder / "temp"));
    EXPECT_TRUE(listedRecord(db, 1).has_value());
    expectStoredWhole(db, number);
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
        ScopedEnv sourceDir{"RERIDAVO_DATA_DIR", madeFolder(source).string()};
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

// A restore whose process ends while the archive's second study is on its
// way: the next start keeps the first, stored whole, and takes out the
// second; the archive restored again brings both in anew, beside the first,
// though all three were made at one moment of one recording.
TEST_F(ArchiveRecoveryTest, ARestoreCutShortKeepsWhatItStoredAndARestoreAgainBringsEveryStudy) {
    {
        ScopedEnv sourceDir{"RERIDAVO_DATA_DIR", madeFolder(temp.path() / "dated").string()};
        TRawFileHolterDatabase db;
        addAcquiredStudy(db, 20000, "20260302101500");
        addAcquiredStudy(db, 20000, "20260302101500");
        db.saveArchive({"1", "2"}, archive.string());
    }
    runChild(
        [this] {
            FileSystemRules rules;
            rules.onStat = [](const char* path) {
                const fs::path looked(path);
                if (looked.parent_path().filename() == "temp" &&
                    looked.filename() == "00000002.ecg")
                    ::_exit(0);
            };
            const ScopedFileSystemRules cutShort(rules);
            TRawFileHolterDatabase db;
            db.loadArchive(archive.string());
        },
        {}, false);
    {
        TRawFileHolterDatabase db;
        EXPECT_TRUE(listedRecord(db, 1).has_value());
        EXPECT_FALSE(listedRecord(db, 2).has_value());
    }

    TRawFileHolterDatabase db;
    EXPECT_EQ(db.loadArchive(archive.string()), 3);
    for (const int number : {1, 2, 3}) {
        THolterStudy* study = db.openStudy(number);
        ASSERT_NE(study, nullptr) << number;
        EXPECT_EQ(study->signal->getSampleCount(), 20000);
        db.closeStudy(study);
    }
    EXPECT_FALSE(listedRecord(db, 4).has_value());
    expectConsistent("a restore cut short and made again");
}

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

// --- two programs on one folder ---

// A processed study of 1,800 beats in two classes and the deleted beats'
// class, but one whose class number names no class; saved and closed.
int addProcessedStudy(TRawFileHolterDatabase& db) {
    PatientData patient;
    patient.surname = "Clases";
    StudyData record = newStudyRecord();
    THolterStudy* study = db.createStudyWithPatient(record, patient);
    const std::vector<signed char> samples(static_cast<std::size_t>(1805 * 250) * 3, 5);
    study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    TBeatClassification& classes = *study->classification;
    TBeatClass* const targets[] = {classes.createClass(1), classes.createClass(4),
                                   classes.getDeletedClass()};
    for (int i = 0; i < 1800; ++i) {
        TBeat beat;
        beat.time = i;
        beat.duration = 0.1;
        beat.classId = i == 1799 ? -5 : 0;
        const int index = study->beats->addBeat(beat);
        if (beat.classId == 0) targets[i % 3]->addBeat(index);
    }
    study->status = THolterStudy::PROCESSED_STUDY;
    db.saveStudy(study);
    const int number = study->id;
    db.closeStudy(study);
    return number;
}

// A pipe from a forked child: the writer writes one number, the reader reads
// it (0 when the writer ended without writing).
class ChildAnswer {
public:
    ChildAnswer() { EXPECT_EQ(::pipe(ends), 0); }
    ~ChildAnswer() {
        for (int end : ends)
            if (end >= 0) ::close(end);
    }
    void write(int value) { EXPECT_EQ(::write(ends[1], &value, sizeof value), sizeof value); }
    int read() {
        ::close(std::exchange(ends[1], -1));
        int value = 0;
        return readFromChild(ends[0], &value, sizeof value) == sizeof value ? value : 0;
    }

private:
    int ends[2] = {-1, -1};
};

// A child's new study has its number claimed (the first step of a
// creation, the tables not yet written) while this process makes a new
// study of its own: the claimed number is passed over, the child's mark is
// left alone, and once the child lets it go both programs' studies open.
// An unreadable class file is rebuilt from the beats when the study opens,
// which rewrites the class number of a beat that names no class. The open
// is killed while its warning would be shown, and at moments drawn over
// the open; two more opens follow each kill. Every file the rebuild changes
// is copied aside once, as it was, however the open ended.
TEST_F(DatabaseRecoveryTest, AClassRebuildKilledAnywhereLeavesOneCopyOfEachFile) {
    int number = 0;
    fs::path classFile;
    fs::path beatFile;
    {
        TRawFileHolterDatabase db;
        number = addProcessedStudy(db);
        classFile = db.studyFilePath(number, "class");
        beatFile = db.studyFilePath(number, "beats");
    }
    const std::string unreadable(40, '\x7f');
    const std::string beats = readWholeFile(beatFile);
    const auto copiesOf = [&](const fs::path& file) {
        std::vector<fs::path> copies;
        for (const std::string& name : namesIn(folder))
            if (name.starts_with(file.filename().string() + ".damaged-"))
                copies.push_back(folder / name);
        return copies;
    };
    const auto damage = [&] {
        for (const fs::path& file : {classFile, beatFile})
            for (const fs::path& copy : copiesOf(file)) fs::remove(copy);
        writeWholeFile(classFile, unreadable);
        writeWholeFile(beatFile, beats);
    };
    damage();
    const auto started = std::chrono::steady_clock::now();
    runChild(
        [number] {
            TRawFileHolterDatabase db;
            db.openStudy(number);
        },
        {}, false);
    const auto open = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    ASSERT_NE(readWholeFile(beatFile), beats) << "the rebuild changes the beat file";

    std::mt19937 generator(2718);
    std::uniform_int_distribution<long long> draw(0, open.count() * 5 / 4);
    for (int kill = 0; kill < 16; ++kill) {
        damage();
        const bool atTheWarning = kill == 0;
        const std::chrono::microseconds delay(atTheWarning ? 0 : draw(generator));
        // The study stays open, as it does while its warning is shown.
        runChild(
            [&] {
                TRawFileHolterDatabase db;
                db.openStudy(number);
                if (atTheWarning) ::raise(SIGKILL);
                for (;;) ::pause();
            },
            delay, !atTheWarning);
        const std::string context = "killed after " + std::to_string(delay.count()) + " us";
        for (int again = 0; again < 2; ++again) {
            TRawFileHolterDatabase db;
            THolterStudy* study = db.openStudy(number);
            ASSERT_NE(study, nullptr) << context;
            db.closeStudy(study);
        }
        const std::vector<fs::path> classCopies = copiesOf(classFile);
        const std::vector<fs::path> beatCopies = copiesOf(beatFile);
        ASSERT_EQ(classCopies.size(), 1u) << context;
        ASSERT_EQ(beatCopies.size(), 1u) << context;
        EXPECT_EQ(readWholeFile(classCopies[0]), unreadable) << context;
        EXPECT_EQ(readWholeFile(beatCopies[0]), beats) << context;
    }
}

TEST_F(DatabaseRecoveryTest, ANumberAnotherProgramHasClaimedIsPassedOver) {
    {
        TRawFileHolterDatabase db;
        addAcquiredStudy(db, 500);
    }
    const fs::path childMark = folder / "temp" / "00000002.pending";
    ChildAnswer claimed;
    ChildAnswer release;
    ChildAnswer answer;
    const pid_t child = ::fork();
    if (child == 0) {
        int number = 0;
        try {
            TRawFileHolterDatabase db;
            const int held = db.claimStudyNumber();
            claimed.write(held);
            release.read();
            db.endStudyChange(held);
            number = addAcquiredStudy(db, 500);
        } catch (...) {
        }
        answer.write(number);
        ::_exit(0);
    }
    ASSERT_EQ(claimed.read(), 2);
    const std::string childStamp = readWholeFile(childMark);

    int mine = 0;
    {
        TRawFileHolterDatabase db;
        mine = addAcquiredStudy(db, 700);
    }
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(readWholeFile(childMark), childStamp) << "the child's mark is left alone";
    release.write(0);
    const int childs = answer.read();
    int status = 0;
    EXPECT_TRUE(waitForChild(child, status));
    EXPECT_EQ(childs, 4);

    TRawFileHolterDatabase db;
    for (const auto& [number, frames] : {std::pair{childs, 500}, std::pair{mine, 700}}) {
        THolterStudy* study = db.openStudy(number);
        ASSERT_NE(study, nullptr) << number;
        EXPECT_EQ(study->signal->getSampleCount(), frames);
        db.closeStudy(study);
        PatientData patient;
        EXPECT_TRUE(db.findPatient(number, patient)) << number;
    }
    expectConsistent("a claimed number passed over");
}

// A program killed at random moments of its new studies while another one
// makes new studies in the same folder: after each kill every study opens
// and nothing of the killed work is left, and the other program's studies
// are all kept whole.
TEST_F(DatabaseRecoveryTest, AProgramKilledBesideAnotherLeavesEveryStudyOpenable) {
    std::mt19937 generator(4242);
    std::uniform_int_distribution<int> draw(0, 30000);
    std::vector<int> mine;
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                TRawFileHolterDatabase db;
                for (;;) addAcquiredStudy(db, 500);
            } catch (...) {
            }
            ::_exit(0);
        }
        {
            TRawFileHolterDatabase db;
            mine.push_back(addAcquiredStudy(db, 700));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(draw(generator)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        expectConsistent("kill " + std::to_string(kill) + " beside another program");
    }
    TRawFileHolterDatabase db;
    for (const int number : mine) {
        THolterStudy* study = db.openStudy(number);
        ASSERT_NE(study, nullptr) << number;
        EXPECT_EQ(study->signal->getSampleCount(), 700) << number;
        db.closeStudy(study);
    }
}

// The mark of a change another running program holds is never written over
// nor removed: a new study and a new patient pass its number over, and a
// deletion of it is refused in the user's language, naming the study.
TEST_F(DatabaseRecoveryTest, AMarkAnotherRunningProgramHoldsIsLeftAlone) {
    TRawFileHolterDatabase db;
    addAcquiredStudy(db, 500);
    const fs::path mark = folder / "temp" / "00000002.pending";
    ChildAnswer claimed;
    ChildAnswer release;
    const pid_t child = ::fork();
    if (child == 0) {
        TPendingStudies pending(folder, folder / "temp");
        claimed.write(pending.claim(2) ? 2 : 0);
        release.read();
        pending.end(2);
        ::_exit(0);
    }
    ASSERT_EQ(claimed.read(), 2);
    const std::string marked = readWholeFile(mark);
    ASSERT_TRUE(platform::isRunningProcessStamp(marked.substr(0, marked.find('\n'))));

    EXPECT_EQ(addAcquiredStudy(db, 500), 3);
    PatientData patient;
    db.addPatient(patient);
    EXPECT_EQ(patient.id, 4);
    const std::pair<const char*, const char*> refusals[] = {
        {"",
         "El estudio 2 no se puede borrar ahora: otro programa lo está cambiando. Vuelva a "
         "intentarlo cuando ese programa termine."},
        {"en",
         "Study 2 cannot be deleted now: another program is changing it. Try again once "
         "that program has ended."}};
    for (const auto& [language, refusal] : refusals) {
        platform::setLanguage(language);
        try {
            db.deleteStudy(2);
            ADD_FAILURE() << "deleted";
        } catch (const EHolterError& error) {
            EXPECT_EQ(std::string(error.what()), refusal);
        }
    }
    platform::setLanguage("");
    EXPECT_EQ(readWholeFile(mark), marked);

    release.write(0);
    int status = 0;
    EXPECT_TRUE(waitForChild(child, status));
    EXPECT_FALSE(fs::exists(mark));
}

}  // namespace

namespace {

using killedRoads::Road;

// Each road of the program killed at seeded random moments: after every kill
// the database opens, every listed study opens, and no orphan patient, file,
// working file or leftover remains.
class KilledRoadTest : public DatabaseRecoveryTest, public ::testing::WithParamInterface<Road> {};

TEST_P(KilledRoadTest, LeavesEveryStudyOpenableAndNothingOrphaned) {
    constexpr int kKills = 16;
    const killedRoads::Tally tally =
        killedRoads::killDuring(GetParam(), kKills, 3400u + static_cast<unsigned>(GetParam()),
                                temp.path() / "recording.ecg");
    EXPECT_EQ(tally.kills, kKills);
    for (const std::string& problem : tally.problems) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledRoadTest,
                         ::testing::Values(Road::Create, Road::Import, Road::Acquisition,
                                           Road::PreProcessing, Road::Delete),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             std::string name = killedRoads::nameOf(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

constexpr int kNoSmallDisk = 77;

// Runs `scenario` in a child process that has a file system of `bytes` of its
// own (a tmpfs in a private mount namespace) over `folder`, with `entries`
// file entries (inodes) when not 0; the problems it reports, one a line,
// come back. Nullopt when this process may not mount (not root, or no
// namespaces in this container).
std::optional<std::vector<std::string>> onSmallDisk(
    const fs::path& folder, std::size_t bytes,
    const std::function<void(std::vector<std::string>&)>& scenario, std::size_t entries) {
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        fs::create_directories(folder);
        std::string options = "size=" + std::to_string(bytes);
        if (entries > 0) options += ",nr_inodes=" + std::to_string(entries);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            ::_exit(kNoSmallDisk);
        std::vector<std::string> problems;
        try {
            scenario(problems);
        } catch (const std::exception& error) {
            problems.push_back(std::string("scenario failed: ") + error.what());
        }
        for (const std::string& problem : problems) {
            const std::string line = problem + "\n";
            if (::write(channel[1], line.data(), line.size()) < 0) break;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = readFromChild(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (!waitForChild(child, status)) return std::vector<std::string>{"the scenario did not end"};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoSmallDisk) return std::nullopt;
    std::vector<std::string> problems;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        problems.push_back(text.substr(at, end - at));
    return problems;
}

// Takes every file entry (inode) left on the disk of `folder` with empty
// files, which are returned.
std::vector<fs::path> useUpFileEntries(const fs::path& folder) {
    std::vector<fs::path> taken;
    for (;;) {
        const fs::path entry = folder / ("entry-" + std::to_string(taken.size()));
        if (!std::ofstream(entry)) return taken;
        taken.push_back(entry);
    }
}

// Fills the disk of `folder` with one file, then gives `room` bytes back.
fs::path fillDisk(const fs::path& folder, std::size_t room) {
    const fs::path filler = folder / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string chunk(64 * 1024, 'x');
        while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
        }
    }
    const auto size = fs::file_size(filler);
    fs::resize_file(filler, size > room ? size - room : 0);
    return filler;
}

int listedStudies() {
    TRawFileHolterDatabase db;
    int count = 0;
    StudyData record;
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record)) ++count;
    return count;
}

class FullDiskTest : public DatabaseRecoveryTest {
protected:
    void runOnSmallDisk(const std::function<void(std::vector<std::string>&)>& scenario,
                        std::size_t entries = 0) {
        const auto problems = onSmallDisk(folder, 4 * 1024 * 1024, scenario, entries);
        if (!problems) GTEST_SKIP() << "no file system of its own may be mounted here";
        for (const std::string& problem : *problems) ADD_FAILURE() << problem;
    }

    // Problems of the database once the disk has room again.
    static void checkWithRoom(const fs::path& filler, const std::string& context,
                              std::vector<std::string>& problems) {
        fs::remove(filler);
        killedRoads::Tally tally;
        killedRoads::check(context, tally);
        problems.insert(problems.end(), tally.problems.begin(), tally.problems.end());
    }

    fs::path recording = temp.path() / "recording.ecg";
};

// A study can be deleted to make room on a full disk, also one without room
// for a new folder (ext4), and also when the deletion is killed at any
// moment: the database then opens on the full disk and finishes it.
TEST_F(FullDiskTest, DeletingAStudyWorksOnAFullDisk) {
    runOnSmallDisk([this](std::vector<std::string>& problems) {
        killedRoads::prepare(Road::Delete, recording);
        fs::path filler = fillDisk(folder, 0);
        try {
            TRawFileHolterDatabase db;
            db.deleteStudy(1);
        } catch (const std::exception& error) {
            problems.push_back(std::string("deletion on a full disk failed: ") + error.what());
        }
        if (listedStudies() != 0) problems.push_back("the deleted study is still listed");
        checkWithRoom(filler, "deletion on a full disk", problems);
        // A disk that has no block left for the staging folder of the mark
        // either (ext4 needs one for a new folder).
        killedRoads::prepare(Road::Delete, recording);
        filler = fillDisk(folder, 0);
        try {
            FileSystemRules noFolders;
            noFolders.mkdirNeedsBytes = 4096;
            const ScopedFileSystemRules rules(noFolders);
            TRawFileHolterDatabase db;
            db.deleteStudy(1);
        } catch (const std::exception& error) {
            problems.push_back(std::string("deletion without room for a folder failed: ") +
                               error.what());
        }
        if (listedStudies() != 0) problems.push_back("the study is still listed");
        checkWithRoom(filler, "deletion without room for a folder", problems);

        std::mt19937 generator(34);
        std::uniform_int_distribution<int> draw(0, 30000);
        for (int kill = 0; kill < 12; ++kill) {
            killedRoads::prepare(Road::Delete, recording);
            filler = fillDisk(folder, 0);
            const std::chrono::microseconds delay(draw(generator));
            FileSystemRules disk;
            if (kill % 2 == 1) disk.mkdirNeedsBytes = 4096;
            const std::string context =
                "deletion on a full disk" +
                std::string(kill % 2 == 1 ? " without room for a folder" : "") + " killed after " +
                std::to_string(delay.count()) + " us";
            {
                const ScopedFileSystemRules rules(disk);
                runChild([] { TRawFileHolterDatabase{}.deleteStudy(1); }, delay, true);
                try {
                    TRawFileHolterDatabase{};
                } catch (const std::exception& error) {
                    problems.push_back(context + ": no open on the full disk: " + error.what());
                }
            }
            checkWithRoom(filler, context, problems);
        }
    });
}

// On a disk the estimate finds full, the recording is cut to make room for
// the removal's mark only when the mark was refused for want of space: a
// mark refused for another reason fails the deletion and leaves the
// recording whole.
TEST_F(FullDiskTest, ADeletionCutsTheRecordingOnlyWhenTheDriveIsFull) {
    runOnSmallDisk([this](std::vector<std::string>& problems) {
        const struct {
            const char* name;
            bool noRoomForAFolder;
            bool deleted;
        } cases[] = {{"no room for the mark's folder", true, true},
                     {"the mark's folder refused for another reason", false, false}};
        for (const auto& c : cases) {
            killedRoads::prepare(Road::Delete, recording);
            const fs::path signal = folder / "00000001.ecg";
            const std::uintmax_t recorded = fs::file_size(signal);
            const fs::path filler = fillDisk(folder, 0);
            bool deleted = true;
            {
                FileSystemRules disk;
                disk.mkdirNeedsBytes = c.noRoomForAFolder ? 4096 : 0;
                disk.mkdirError = c.noRoomForAFolder ? 0 : EACCES;
                const ScopedFileSystemRules rules(disk);
                try {
                    TRawFileHolterDatabase{}.deleteStudy(1);
                } catch (const ESystemCallError&) {
                    deleted = false;
                }
            }
            if (deleted != c.deleted)
                problems.push_back(std::string(c.name) + ": deleted " + (deleted ? "yes" : "no"));
            std::error_code gone;
            if (!c.deleted && fs::file_size(signal, gone) != recorded)
                problems.push_back(std::string(c.name) + ": the recording was cut");
            checkWithRoom(filler, c.name, problems);
        }
    });
}

// A drive out of file entries (inodes) as well as blocks: cutting the
// recording would free blocks and still leave no entry for the removal's
// mark, so the deletion fails as on any full drive, saying so, and the
// study stays listed with its recording whole.
TEST_F(FullDiskTest, ADeletionOnADriveOutOfFileEntriesLeavesTheRecordingWhole) {
    constexpr std::size_t kEntries = 256;
    runOnSmallDisk(
        [this](std::vector<std::string>& problems) {
            killedRoads::prepare(Road::Delete, recording);
            const fs::path signal = folder / "00000001.ecg";
            const std::uintmax_t recorded = fs::file_size(signal);
            const fs::path filler = fillDisk(folder, 0);
            const std::vector<fs::path> entries = useUpFileEntries(folder);
            {
                // ext4 needs a block for the mark's folder too.
                FileSystemRules disk;
                disk.mkdirNeedsBytes = 4096;
                const ScopedFileSystemRules rules(disk);
                try {
                    TRawFileHolterDatabase{}.deleteStudy(1);
                    problems.push_back("deleted without an entry for the mark");
                } catch (const ESystemCallError& error) {
                    if (!platform::isDriveFull(error))
                        problems.push_back(std::string("not told as a full drive: ") +
                                           error.what());
                }
            }
            std::error_code gone;
            if (fs::file_size(signal, gone) != recorded)
                problems.push_back("the recording was cut");
            for (const fs::path& entry : entries) fs::remove(entry);
            if (listedStudies() != 1) problems.push_back("the study is no longer listed");
            checkWithRoom(filler, "deletion without file entries", problems);
        },
        kEntries);
}

// A creation or an import that runs out of room takes itself back whole:
// no study, no patient, no file and no staging folder remain.
TEST_F(FullDiskTest, ACreationOrImportWithoutRoomTakesItselfBack) {
    runOnSmallDisk([this](std::vector<std::string>& problems) {
        for (const Road road : {Road::Create, Road::Import}) {
            for (const std::size_t room : {0, 2000, 9000, 40000, 70000}) {
                killedRoads::prepare(road, recording);
                const fs::path filler = fillDisk(folder, room);
                const std::string context = std::string(killedRoads::nameOf(road)) + " with " +
                                            std::to_string(room) + " bytes free";
                bool failed = false;
                try {
                    killedRoads::runOnce(road, recording);
                } catch (const std::exception&) {
                    failed = true;
                }
                if (failed && listedStudies() != 0) problems.push_back(context + ": study left");
                if (failed && fs::exists(folder / "temp"))
                    problems.push_back(context + ": staging folder left");
                checkWithRoom(filler, context, problems);
            }
        }
    });
}

}  // namespace

/*
 * Exercises saving Holter studies into a ZIP, restoring them under new numbers and importing loose
 * study files, with the failures each can meet. Studies are made in folder "a", packed through one
 * fake store, and unpacked into folder "b" through another that already lists study 20, so the
 * first new number is 21. After a failure the tests compare the folder listing and the store's
 * lists with what was there before, since files and records must be taken back together. Later
 * tests put rules over file-system calls to fail, hang or watch single reads and flushes; those
 * rules are scoped and have to be gone before the next case.
 */
#include "storage/TStudyArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/IArchiveProgress.h"
#include "model/THolterStudy.h"
#include "platform/BusyWindow.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "storage/EArchiveEntryError.h"
#include "storage/IStudyArchiveStore.h"
#include "storage/StudyFile.h"
#include "storage/THolterArchiveComment.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "storage/TXmlFileHolterReportData.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/Gate.h"
#include "tests/support/NestedXml.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

namespace {

// The database side of an archive, over one folder and two lists.
class FakeStore : public IStudyArchiveStore {
public:
    explicit FakeStore(fs::path folder) : folder(std::move(folder)) {}

    fs::path databaseFolder() const override { return folder; }
    // The highest listed number plus one, so 21 when study 20 is listed and 1 when the list is
    // empty. Nothing is reserved: two calls without an appendStudy between them return the same
    // number, and removing a record frees its number again.
    int claimStudyNumber() override {
        int highest = 0;
        for (const StudyData& s : studies) highest = std::max(highest, s.id);
        return highest + 1;
    }
    bool readStudyFile(const fs::path& path, StudyData& record) override {
        // The leading :: picks the free function; without it the call would find this method and
        // recurse.
        return ::readStudyFile(path, record);
    }
    void writeStudyFile(const fs::path& path, const StudyData& record) override {
        ::writeStudyFile(path, record);
    }
    void appendPatient(const PatientData& record) override { patients.push_back(record); }
    void appendStudy(const StudyData& record) override { studies.push_back(record); }
    // Only notes the number and leaves the files as they are, which lets the round trip compare
    // the restored recording byte for byte with its source.
    void resaveStudy(int number) override {
        // A resave opens the study, which may make part files before it fails.
        if (number == failingResave) {
            // Leaves a file behind before throwing, so the caller's cleanup has to cover files
            // made during the resave as well as those it moved itself.
            if (!resaveMakes.empty()) writeFileBytes(resaveMakes.string(), {1});
            throw EHolterError("resave failed");
        }
        resaved.push_back(number);
    }
    void deletePatient(int number) override { eraseFirst(patients, number); }
    void removeStudyRecord(int number) override { eraseFirst(studies, number); }
    void endStudyChange(int) override {}
    std::uint64_t freeSpace() const override { return free; }

    // Removes at most one record, the first with that id, and does nothing when none matches.
    // Undoing a study whose record was not appended yet is therefore harmless here.
    template <class Record>
    static void eraseFirst(std::vector<Record>& records, int number) {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [number](const Record& r) { return r.id == number; });
        if (found != records.end()) records.erase(found);
    }

    fs::path folder;
    // Claimed numbers start at 1, so 0 means that no resave fails.
    int failingResave = 0;
    fs::path resaveMakes;
    // The largest value stands for a disk with room for any archive; a test lowers it to reach the
    // refusal for lack of space.
    std::uint64_t free = UINT64_MAX;
    std::vector<StudyData> studies;
    std::vector<PatientData> patients;
    std::vector<int> resaved;
};

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Writes a ZIP with the given entries, stored uncompressed so that tests can
// find and damage an entry's bytes; the entry named `symlink` is marked as a
// symbolic link.
void writeZip(const fs::path& path, const std::string& comment,
              const std::vector<std::pair<std::string, std::string>>& entries,
              const std::string& symlink = "") {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        // With the last argument 0 libzip neither copies nor frees the buffer, and it reads the
        // bytes only in zip_close. The strings in `entries` must therefore stay alive and
        // unchanged until then, which holds because the caller owns them.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0);
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
        // ZIP keeps a Unix file mode in the upper 16 bits of the external attributes. S_IFLNK |
        // 0777 is 0xA1FF, so the stored value is 0xA1FF0000; the entry's content then plays the
        // part of the link's target.
        if (name == symlink)
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    ASSERT_EQ(zip_close(archive), 0);
}

// Returns the comment's raw bytes. The text belongs to the open archive, so it is copied by length
// before zip_discard closes the archive without writing to it.
std::string zipComment(const fs::path& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    int length = 0;
    const char* text = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    std::string comment(text, static_cast<std::size_t>(length));
    zip_discard(archive);
    return comment;
}

// Lists files and subfolders alike, which is how a leftover staging folder shows up in a
// comparison. The names are sorted because directory_iterator gives them in no set order.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StudyArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(sourceFolder);
        fs::create_directories(targetFolder);
        // Study 20 takes index 0 of the target's list, so restored studies begin at index 1 and at
        // number 21. The list of patients starts empty, so restored patients begin at index 0.
        target.studies.resize(1);
        target.studies[0].id = 20;
    }

    // The seven files of study `number` in the source folder, with a real
    // signal-file header naming the patient.
    void makeStudy(int number, const std::string& patientName) {
        StudyData record;
        record.id = number;
        record.patientId = number;
        record.ECGChannels = "2";
        record.ECGSamplingRate = "250";
        record.doctorName = "Dr. " + patientName;
        writeStudyFile(source(number, "study"), record);
        makeSignal(source(number, "ecg"), number, patientName);
        for (const char* extension : {"beats", "class", "events"})
            writeFileBytes(source(number, extension).string(),
                           bytesOf(std::string(extension) + " of " + std::to_string(number)));
        TXmlFileHolterReportData report(source(number, "report"), true);
        report.setUserData("PVC/TotalCount", std::to_string(number));
        report.save();
        TXmlFileHolterEditedResults results(source(number, "results"), true);
        results.setValue("HR", number);
        results.save();
    }

    // Writes a recording of two channels at 250 Hz with a 4096-byte header, then 8192 samples of
    // value 7. Cutting the file to 4096 bytes therefore leaves the header alone, which a later
    // test relies on.
    static void makeSignal(const fs::path& path, int number, const std::string& patientName) {
        TRawFileSignal<signed char> signal(path.c_str(), 2, 250, 4096, 1);
        THolterStudy study;
        study.id = number;
        study.patientId = number;
        study.signal = &signal;
        study.studyData["patient/name"] = patientName;
        TSignalFileHeaderWriter::store(study, signal);
        const std::vector<signed char> frames(8192, 7);
        signal.appendSamples(frames.data(), static_cast<int>(frames.size()));
    }

    // Random bytes, which do not compress, at the end of study `number`'s
    // recording.
    void appendNoise(int number, std::size_t bytes) const {
        // Seeding with the study's number gives the same bytes on every run, so sizes and progress
        // steps can be repeated.
        std::mt19937 noise(static_cast<unsigned>(number));
        std::vector<char> samples(bytes);
        for (char& sample : samples) sample = static_cast<char>(noise());
        // Append mode keeps the header and samples already there. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before anything reads the file.
        std::ofstream(source(number, "ecg"), std::ios::binary | std::ios::app)
            .write(samples.data(), static_cast<std::streamsize>(samples.size()));
    }

    fs::path source(int number, const char* extension) const {
        return sourceFolder / TStudyArchive::fileName(number, extension);
    }
    fs::path restored(int number, const char* extension) const {
        return targetFolder / TStudyArchive::fileName(number, extension);
    }
    std::string content(const fs::path& path) const {
        const auto bytes = readFileBytes(path.string());
        return {bytes.begin(), bytes.end()};
    }
    // The target must be as SetUp left it: an empty folder, which also rules out a staging folder,
    // study 20 alone in the list and no patient. Tests that put a file of their own into the
    // target folder compare the listing themselves instead.
    void expectNothingRestored() {
        EXPECT_TRUE(filesIn(targetFolder).empty());
        EXPECT_EQ(target.studies.size(), 1u);
        EXPECT_TRUE(target.patients.empty());
    }

    // Members are built in this order and destroyed in reverse. The paths below derive from
    // scratch and the stores from the paths, so moving scratch further down would have them built
    // from a folder that does not exist yet.
    TempFolder scratch;
    fs::path sourceFolder = scratch.path() / "a";
    fs::path targetFolder = scratch.path() / "b";
    fs::path zipPath = scratch.path() / "studies.zip";
    FakeStore origin{sourceFolder};
    FakeStore target{targetFolder};
};

// Studies 5 and 9 become 21 and 22: numbers follow the order of the archive's comment and do not
// keep the gap between the old ones. The return value is the last number given.
TEST_F(StudyArchiveTest, RoundTripIntoAnotherDatabaseUnderNewNumbers) {
    makeStudy(5, "Ana");
    makeStudy(9, "Luis");
    TStudyArchive(origin).saveArchive({"5", "9"}, zipPath.string());
    EXPECT_EQ(zipComment(zipPath), "[holterArchive]\nStudyID=5\nStudyID=9\n");

    EXPECT_EQ(TStudyArchive(target).loadArchive(zipPath.string()), 22);

    ASSERT_EQ(target.studies.size(), 3u);
    for (int i : {0, 1}) {
        const int oldNumber = i == 0 ? 5 : 9;
        const int newNumber = 21 + i;
        EXPECT_EQ(target.studies[1 + i].id, newNumber);
        EXPECT_EQ(target.studies[1 + i].patientId, newNumber);
        EXPECT_EQ(target.patients[i].id, newNumber);
        // The study document is left out of this byte comparison because it carries the study's
        // own number, which changes from 5 to 21. It is read back below and its fields are checked
        // instead.
        for (const char* extension : {"ecg", "beats", "class", "events", "report", "results"})
            EXPECT_EQ(content(restored(newNumber, extension)),
                      content(source(oldNumber, extension)))
                << extension;
        StudyData document;
        ASSERT_TRUE(readStudyFile(restored(newNumber, "study"), document));
        EXPECT_EQ(document.id, newNumber);
        EXPECT_EQ(document.doctorName.str(), target.studies[1 + i].doctorName.str());
    }
    EXPECT_EQ(target.patients[0].name.str(), "Ana");
    EXPECT_EQ(target.patients[1].name.str(), "Luis");
    EXPECT_EQ(target.resaved, (std::vector<int>{21, 22}));
    // Two studies of seven files each.
    EXPECT_EQ(filesIn(targetFolder).size(), 14u);  // no "temp" left behind
}

// One bad number refuses the whole selection, even when another number in it is good. Each refusal
// has to come before the file at the target path is replaced, which the unchanged older content
// shows.
TEST_F(StudyArchiveTest, SaveRefusesBadInputAndKeepsAnOlderArchive) {
    makeStudy(5, "Ana");
    writeFileBytes(zipPath.string(), bytesOf("older archive"));
    TStudyArchive archive(origin);
    EXPECT_THROW(archive.saveArchive({"5", "12a"}, zipPath.string()), EHolterError);
    EXPECT_THROW(archive.saveArchive({"77"}, zipPath.string()), EHolterError);  // no files
    EXPECT_THROW(archive.saveArchive(std::vector<std::string>(6000, "5"), zipPath.string()),
                 EHolterError);  // comment over 65535 bytes
    EXPECT_EQ(content(zipPath), "older archive");
    EXPECT_THROW(archive.saveArchive({"5"}, (scratch.path() / "no/such/folder.zip").string()),
                 EHolterError);
}

// The percents an archive's save or restore tells.
class RecordedProgress : public IArchiveProgress {
public:
    // The default of 101 is above the final 100, so such a recorder never stops the work. With 50,
    // the first percent at or above 50 throws.
    explicit RecordedProgress(int stopAt = 101) : stopAt(stopAt) {}
    void archiveProgress(int percent) override {
        // Recorded before the throw, so the percent that stopped the work is the last one in the
        // list.
        told.push_back(percent);
        if (percent >= stopAt) throw EHolterError("stopped");
    }
    int stopAt;
    std::vector<int> told;
};

// A save and a restore say how far they have got, in percents that grow to
// 100 by the recording's bytes (libzip's own share counts entries, and the
// recording is nearly the whole archive), and keep the windows painted
// while libzip compresses and extracts (platform/BusyWindow.h), whatever
// folders the files are in. What the progress throws ends the save as a
// failure would: no archive, no temporary file left.
TEST_F(StudyArchiveTest, SaveAndRestoreTellTheirProgressAndKeepTheWindowsPainted) {
    makeStudy(5, "Ana");
    // 4 MiB of noise makes the recording outweigh the other files, so the percents have many steps
    // to pass through. Bytes that do not compress also keep the archive about as large as its
    // source, which gives the restore as much to do.
    appendNoise(5, 4 << 20);
    int paints = 0;
    platform::busyWindow::setPainter([&paints] { ++paints; });
    RecordedProgress saving;
    TStudyArchive(origin).saveArchive({"5"}, zipPath.string(), &saving);
    const int savePaints = paints;
    RecordedProgress restoring;
    TStudyArchive(target).loadArchive(zipPath.string(), &restoring);
    const int restorePaints = paints - savePaints;
    RecordedProgress stopping(50);
    const fs::path stopped = scratch.path() / "stopped.zip";
    EXPECT_EQ(expectThrows(
                  [&] { TStudyArchive(origin).saveArchive({"5"}, stopped.string(), &stopping); }),
              "stopped");
    // The painter holds a reference to the local `paints`, so it is removed before the first
    // ASSERT below could leave the test and leave that reference dangling.
    platform::busyWindow::setPainter({});
    for (const std::vector<int>* told : {&saving.told, &restoring.told}) {
        ASSERT_FALSE(told->empty());
        // Searches for a neighbouring pair where the first is not smaller than the second. Finding
        // none means strictly growing percents: 10, 11 passes, while 10, 10 would fail.
        EXPECT_EQ(std::adjacent_find(told->begin(), told->end(), std::greater_equal<int>()),
                  told->end())
            << "growing";
        EXPECT_EQ(told->back(), 100);
        EXPECT_GE(told->size(), 10u) << "by bytes, not entry by entry";
    }
    EXPECT_GE(savePaints, 100) << "asked for every piece libzip writes";
    // Sixteen paints over 4 MiB is on average one for every 256 KiB or less, so a single paint for
    // each entry would fall far short.
    EXPECT_GE(restorePaints, 16) << "asked for every piece extracted";
    EXPECT_EQ(content(restored(21, "ecg")), content(source(5, "ecg")));
    EXPECT_EQ(stopping.told.back(), 50);
    EXPECT_EQ(filesIn(scratch.path()), (std::vector<std::string>{"a", "b", "studies.zip"}));
}

// A study whose recording holds its header and no sample is no study to keep
// in an archive nor to make from one: the save writes no archive (an older
// one stays), the restore and the import register nothing.
TEST_F(StudyArchiveTest, AStudyWithoutItsRecordingIsNeitherArchivedNorRestored) {
    makeStudy(5, "Ana");
    // Keeps exactly the header that makeSignal wrote, so the file exists and its header can be
    // read, but no sample follows.
    fs::resize_file(source(5, "ecg"), 4096);
    writeFileBytes(zipPath.string(), bytesOf("older archive"));
    try {
        TStudyArchive(origin).saveArchive({"5"}, zipPath.string());
        FAIL() << "archived";
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "El estudio 5 no tiene grabación: no se guardó en el archivo.");
    }
    EXPECT_EQ(content(zipPath), "older archive");

    // Both ways into a database must report the same problem. The import reads loose files, so its
    // case has no archive entry name to compare and leaves `entry` null.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* entry;
    } cases[] = {
        {"restore",
         [&] {
             writeZip(zipPath, "[holterArchive]\nStudyID=5\n",
                      {{"00000005.study", content(source(5, "study"))},
                       {"00000005.ecg", content(source(5, "ecg"))}});
             TStudyArchive(target).loadArchive(zipPath.string());
         },
         "00000005.ecg"},
        {"import",
         [&] { TStudyArchive(target).importStudyFiles((sourceFolder / "00000005.*").string()); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.make();
            // FAIL returns from the test at once, so the import case does not run if the restore
            // wrongly succeeds.
            FAIL() << "registered";
        } catch (const EArchiveEntryError& error) {
            EXPECT_EQ(error.problem(), EArchiveEntryError::Problem::NoRecording);
            if (c.entry != nullptr) {
                EXPECT_EQ(error.entry(), c.entry);
            }
        }
        expectNothingRestored();
    }
}

TEST_F(StudyArchiveTest, CorruptEntryIsReportedAndLeavesNoFiles) {
    makeStudy(5, "Ana");
    const std::string beats(5000, 'B');
    writeZip(zipPath, "[holterArchive]\nStudyID=5\n",
             {{"00000005.study", content(source(5, "study"))},
              {"00000005.ecg", content(source(5, "ecg"))},
              {"00000005.beats", beats}});
    std::string bytes = content(zipPath);
    // The entries are stored uncompressed, so the run of 5000 B's appears as such in the archive
    // and can be found by a plain search. Changing one byte keeps every size and offset valid and
    // leaves only the entry's checksum to disagree.
    bytes[bytes.find(beats) + 100] = 'X';
    writeFileBytes(zipPath.string(), bytesOf(bytes));

    try {
        TStudyArchive(target).loadArchive(zipPath.string());
        FAIL() << "no error";
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "corrupt archive entry: 00000005.beats");
    }
    expectNothingRestored();
}

// Each archive lacks one thing a study cannot do without: its document, a document that parses, or
// its recording. All of them go into the same target, so anything left by one would show in the
// check after it.
TEST_F(StudyArchiveTest, StudiesThatCannotBeRegisteredLeaveNoFiles) {
    makeStudy(5, "Ana");
    const std::string signal = content(source(5, "ecg"));
    const std::string study = content(source(5, "study"));
    const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
        {{"00000005.ecg", signal}},                                      // no study
        {{"00000005.study", "<holterStudy"}, {"00000005.ecg", signal}},  // bad study
        {{"00000005.study", study}, {"00000005.beats", "b"}},            // no signal
    };
    for (const auto& entries : archives) {
        writeZip(zipPath, "[holterArchive]\nStudyID=5\n", entries);
        EXPECT_THROW(TStudyArchive(target).loadArchive(zipPath.string()), EHolterError);
        expectNothingRestored();
    }
}

// Every refusal is found before anything is written or registered.
TEST_F(StudyArchiveTest, RefusedArchivesWriteNothing) {
    makeStudy(5, "Ana");
    const std::string study = content(source(5, "study"));
    const std::string signal = content(source(5, "ecg"));
    // One byte over the limit for a report. The spaces are no valid document either, so the
    // expected "too large" message shows that size is checked before the content is parsed.
    const std::string oversized(TStudyArchive::entryLimit("report") + 1, ' ');
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string symlink;
        std::uint64_t free;
        std::string error;
    };
    // The small study document is well-formed XML with the right root and is still refused, so
    // parsing alone is not enough. In the last case the free space equals the recording's size,
    // which leaves no room for the study document beside it.
    const Case cases[] = {
        {{{"00000005.study", study}, {"00000005.ecg", signal}, {"00000005.report", "<report"}},
         "",
         UINT64_MAX,
         "corrupt archive entry: 00000005.report"},
        {{{"00000005.study", study}, {"00000005.ecg", signal}, {"00000005.results", "\x01"}},
         "",
         UINT64_MAX,
         "corrupt archive entry: 00000005.results"},
        {{{"00000005.study", study}, {"00000005.ecg", signal}, {"00000005.events", "/etc/passwd"}},
         "00000005.events",
         UINT64_MAX,
         "corrupt archive entry: 00000005.events"},
        {{{"00000005.study", "<holterStudy id=\"5\"><x/></holterStudy>"}, {"00000005.ecg", signal}},
         "",
         UINT64_MAX,
         "corrupt archive entry: 00000005.study"},
        {{{"00000005.study", study}, {"00000005.ecg", signal}, {"00000005.report", oversized}},
         "",
         UINT64_MAX,
         "archive entry too large: 00000005.report"},
        {{{"00000005.study", study}, {"00000005.ecg", signal}},
         "",
         signal.size(),
         "not enough free space: " + targetFolder.string()},
    };
    for (const Case& c : cases) {
        writeZip(zipPath, "[holterArchive]\nStudyID=5\n", c.entries, c.symlink);
        // Set anew for every case, since the target is shared and a low value would otherwise
        // carry over.
        target.free = c.free;
        try {
            TStudyArchive(target).loadArchive(zipPath.string());
            ADD_FAILURE() << "no error: " << c.error;
        } catch (const EHolterError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        expectNothingRestored();
    }
}

// Documents nested deep enough to exhaust a recursive reader's stack are
// refused as corrupt entries (past the size limit, as too large) before
// anything is registered.
TEST_F(StudyArchiveTest, DeeplyNestedDocumentsAreRefused) {
    makeStudy(5, "Ana");
    const std::string study = content(source(5, "study"));
    const std::string signal = content(source(5, "ecg"));
    struct Case {
        std::string extension;
        int depth;
        std::string error;
    };
    // For the study document the limit lies between the sizes of the two depths: 300000 levels
    // pass the size check and fail as corrupt, 1000000 levels fail on size first.
    const Case cases[] = {
        {"study", 300000, "corrupt archive entry: 00000005.study"},
        {"study", 1000000, "archive entry too large: 00000005.study"},
        {"report", 300000, "corrupt archive entry: 00000005.report"},
        {"results", 300000, "corrupt archive entry: 00000005.results"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> entries = {{"00000005.study", study},
                                                                    {"00000005.ecg", signal}};
        entries.emplace_back("00000005." + c.extension, nestedXml(c.depth));
        // The nested document takes the place of the valid one, which is the first entry.
        // Otherwise the archive would hold two entries with the same name.
        if (c.extension == "study") entries.erase(entries.begin());
        writeZip(zipPath, "[holterArchive]\nStudyID=5\n", entries);
        try {
            TStudyArchive(target).loadArchive(zipPath.string());
            ADD_FAILURE() << "no error: " << c.error;
        } catch (const EHolterError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        expectNothingRestored();
    }
}

// A failure after the files moved into place (here the resave of the second
// study) takes back every study of the archive; the numbers are free again.
TEST_F(StudyArchiveTest, ALateFailureTakesBackTheWholeArchive) {
    makeStudy(5, "Ana");
    makeStudy(9, "Luis");
    TStudyArchive(origin).saveArchive({"5", "9"}, zipPath.string());
    // The first study gets 21 and is resaved without trouble, so when 22 fails there is already a
    // completed study to take back.
    target.failingResave = 22;
    target.resaveMakes = restored(22, "beats");
    EXPECT_THROW(TStudyArchive(target).loadArchive(zipPath.string()), EHolterError);
    expectNothingRestored();
    target.resaveMakes.clear();

    target.failingResave = 0;
    // Getting 22 again proves that both records were removed, because the store derives new
    // numbers from its list: had study 21 stayed, the result would be 23.
    EXPECT_EQ(TStudyArchive(target).loadArchive(zipPath.string()), 22);
    EXPECT_EQ(target.patients.size(), 2u);
}

// Stray entries are passed over and do not make the restore fail. Joined to the target folder,
// both names would land beside it in the scratch folder; joined to the staging folder, they would
// land inside the target, where the listing would show them.
TEST_F(StudyArchiveTest, EntryNamesFromTheArchiveAreNeverUsedAsPaths) {
    makeStudy(5, "Ana");
    writeZip(zipPath, "[holterArchive]\nStudyID=5\n",
             {{"../evil", "x"},
              {"temp/../../evil2", "x"},
              {"00000005.study", content(source(5, "study"))},
              {"00000005.ecg", content(source(5, "ecg"))}});
    EXPECT_EQ(TStudyArchive(target).loadArchive(zipPath.string()), 21);
    EXPECT_FALSE(fs::exists(scratch.path() / "evil"));
    EXPECT_FALSE(fs::exists(scratch.path() / "evil2"));
    EXPECT_EQ(filesIn(targetFolder), (std::vector<std::string>{"00000021.ecg", "00000021.study"}));
}

TEST_F(StudyArchiveTest, ATakenTargetNameStopsTheStudyBeforeAnythingMoves) {
    makeStudy(5, "Ana");
    TStudyArchive(origin).saveArchive({"5"}, zipPath.string());
    // The store takes its next number from its list and not from the folder, so 21 is still handed
    // out although a file with that number exists. The restore has to notice the clash itself.
    writeFileBytes(restored(21, "events").string(), bytesOf("someone else's"));
    EXPECT_THROW(TStudyArchive(target).loadArchive(zipPath.string()), EHolterError);
    EXPECT_EQ(filesIn(targetFolder), (std::vector<std::string>{"00000021.events"}));
    EXPECT_EQ(content(restored(21, "events")), "someone else's");
}

TEST_F(StudyArchiveTest, CommentLinesDecideWhichStudiesAreRestored) {
    makeStudy(5, "Ana");
    makeStudy(6, "Eva");
    TStudyArchive(origin).saveArchive({"5", "6"}, zipPath.string());
    // Both studies are in every archive below, so the comment alone decides the outcome. The list
    // is built once by a lambda called on the spot.
    const auto entries = [&] {
        std::vector<std::pair<std::string, std::string>> list;
        for (int n : {5, 6})
            for (const char* extension : {"study", "ecg"})
                list.emplace_back(TStudyArchive::fileName(n, extension),
                                  content(source(n, extension)));
        return list;
    }();
    struct Case {
        std::string comment;
        int result;
        std::size_t studies;
        bool error;
    };
    // A study count of 1 means that only the seeded study 20 is there. A line with another key
    // ends the list: after StudyID=5 it leaves 6 out, and in first place it leaves nothing to
    // restore. StudyIDX=6 instead counts as a study line without a valid number, so it refuses the
    // whole archive, as does a number listed twice.
    const Case cases[] = {
        {"", 0, 1, true},
        {"[other]\nStudyID=5\n", 0, 1, true},
        {"[holterArchive]\nOther=1\nStudyID=5\n", 0, 1, true},
        {"[holterArchive]\nStudyID=5\nOther=1\nStudyID=6\n", 21, 2, false},
        {"[HOLTERARCHIVE]\r\n; note\r\n  studyid = 6 \r\n", 21, 2, false},
        {"[holterArchive]\nStudyID=0\n", 0, 1, true},
        {"[holterArchive]\nStudyID=abc\n", 0, 1, true},
        {"[holterArchive]\nStudyID=5\nStudyIDX=6\n", 0, 1, true},
        {"[holterArchive]\nStudyID=5\nStudyID=6\nStudyID=5\n", 0, 1, true},
    };
    for (const Case& c : cases) {
        // A new folder and store for each case make the numbering start at 21 again, whatever the
        // case before restored. The folder is declared first so that it outlives the store using
        // it.
        TempFolder fresh;
        FakeStore store(fresh.path());
        store.studies.resize(1);
        store.studies[0].id = 20;
        writeZip(zipPath, c.comment, entries);
        if (c.error)
            EXPECT_THROW(TStudyArchive(store).loadArchive(zipPath.string()), EHolterError)
                << c.comment;
        else
            EXPECT_EQ(TStudyArchive(store).loadArchive(zipPath.string()), c.result) << c.comment;
        EXPECT_EQ(store.studies.size(), c.studies) << c.comment;
    }
}

// Files are chosen by the mask and not by a list of known extensions: the unknown "bak" is copied,
// and the four missing ones are no obstacle. A mask that matches nothing is an error.
TEST_F(StudyArchiveTest, ImportCopiesEveryMatchingFileUnderTheNewNumber) {
    makeStudy(7, "Ana");
    for (const char* extension : {"beats", "class", "events", "results"})
        fs::remove(source(7, extension));
    writeFileBytes(source(7, "bak").string(), bytesOf("backup"));
    TStudyArchive(target).importStudyFiles((sourceFolder / "00000007.*").string());
    EXPECT_EQ(filesIn(targetFolder),
              (std::vector<std::string>{"00000021.bak", "00000021.ecg", "00000021.report",
                                        "00000021.study"}));
    EXPECT_EQ(content(restored(21, "bak")), "backup");
    ASSERT_EQ(target.studies.size(), 2u);
    EXPECT_EQ(target.studies[1].id, 21);
    // at() throws if no patient was registered, so the test fails with a clear error where []
    // would read past the end.
    EXPECT_EQ(target.patients.at(0).name.str(), "Ana");
    EXPECT_THROW(TStudyArchive(target).importStudyFiles((sourceFolder / "00000099.*").string()),
                 EHolterError);
}

// The reads of libzip itself, seen from the test program's own pread():
// which thread made each read of a file whose name begins with a prefix.
class SeenReads {
public:
    explicit SeenReads(std::string prefix) : prefix(std::move(prefix)) {}
    // Answers 0, which lets the read go ahead; another rule in these tests returns an errno value
    // to make it fail. The lock is needed because reads may come from a different thread than the
    // one that asks for the result.
    int see(const std::string& name) {
        if (!name.starts_with(prefix)) return 0;
        const std::lock_guard lock(guard);
        threads.insert(std::this_thread::get_id());
        return 0;
    }
    // Returns a copy made under the lock, so the caller can look through it while reads go on.
    std::set<std::thread::id> seen() {
        const std::lock_guard lock(guard);
        return threads;
    }

private:
    std::string prefix;
    std::mutex guard;
    std::set<std::thread::id> threads;
};

// The window's thread, routed over a held database folder, has libzip's
// reads there made on the door's thread: the study files an archive saves,
// and an archive restored from there.
TEST_F(StudyArchiveTest, ARoutedThreadsArchiveReadsAreMadeOnTheDoorsThread) {
    makeStudy(5, "Ana");
    TStudyArchive(origin).saveArchive({"5"}, zipPath.string());
    const fs::path heldArchive = sourceFolder / "held.zip";
    fs::copy_file(zipPath, heldArchive);
    // The first road reads the study files in the held folder and writes outside it. The second
    // reads an archive placed in the held folder and restores it elsewhere, so in both only the
    // reading side is held.
    const std::function<void()> roads[] = {
        [&] { TStudyArchive(origin).saveArchive({"5"}, (scratch / "saved.zip").string()); },
        [&] { EXPECT_EQ(TStudyArchive(target).loadArchive(heldArchive.string()), 21); },
    };
    for (const auto& road : roads) {
        // Declared before the rules that refer to it, so the rules are taken down first when the
        // iteration ends.
        SeenReads reads(sourceFolder.string());
        FileSystemRules rules;
        rules.onPread = [&reads](const std::string& name, off_t) { return reads.see(name); };
        const ScopedFileSystemRules seen(rules);
        {
            const RoutedHolding held(sourceFolder);
            road();
        }
        const std::set<std::thread::id> threads = reads.seen();
        // Without this check the next one would also pass if no read had been seen at all.
        EXPECT_FALSE(threads.empty());
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
    EXPECT_EQ(content(scratch / "saved.zip"), content(zipPath)) << "the same bytes";
    EXPECT_EQ(content(restored(21, "ecg")), content(source(5, "ecg")));
}

// A study file's read that the folder does not answer within the
// operation's bound, or that fails, while an archive is saved elsewhere:
// the refusal of the door, or the read's error, is thrown, and neither the
// archive nor its temporary file is left.
TEST_F(StudyArchiveTest, AStudyReadAbandonedOrFailedWhileSavingLeavesNoArchive) {
    makeStudy(5, "Ana");
    const std::string ecg = source(5, "ecg").string();
    struct Case {
        const char* name;
        bool hangs;  // else fails with EIO
        std::string thrown;
    };
    const Case cases[] = {
        {"abandoned", true, platform::EFolderUnreachable(sourceFolder).what()},
        {"failed", false, "error reading file: " + ecg},
    };
    for (const Case& c : cases) {
        const auto gate = std::make_shared<Gate>();
        FileSystemRules rules;
        rules.onPread = [&c, gate, ecg](const std::string& name, off_t) {
            // Reads of other files go through, so the save gets as far as the recording before it
            // hangs or fails.
            if (name != ecg) return 0;
            if (!c.hangs) return EIO;
            // This copy on the read's own stack keeps the gate alive while the read waits in it,
            // even if the rule and the gate captured there are destroyed meanwhile.
            const std::shared_ptr<Gate> kept = gate;
            kept->pass();
            return 0;
        };
        const ScopedFileSystemRules server(rules);
        {
            const RoutedHolding held(sourceFolder);
            const BoundLeaving save(std::chrono::seconds(2));
            EXPECT_EQ(
                expectThrows([&] { TStudyArchive(origin).saveArchive({"5"}, zipPath.string()); }),
                c.thrown)
                << c.name;
        }
        // Only the hanging case may have passed through the gate, so a mismatch shows that the
        // wrong branch of the rule ran.
        EXPECT_EQ(gate->enteredAndLetGo(), c.hangs) << c.name;
        // The folder is listed only once the abandoned read has come back, so anything it left
        // late would be seen, and it cannot run into the next case.
        ASSERT_TRUE(abandonedCallsReturned()) << c.name;
        EXPECT_EQ(filesIn(scratch.path()), (std::vector<std::string>{"a", "b"})) << c.name;
    }
}

// A read of the archive that fails while its entries are extracted: the
// error is thrown and nothing is restored.
TEST_F(StudyArchiveTest, AReadErrorWhileRestoringThrowsItAndWritesNothing) {
    makeStudy(5, "Ana");
    // Past what libzip reads from its end when it opens the archive, so the
    // first entry's header (at offset 0) is read only by the extraction.
    std::vector<unsigned char> noise(200 * 1024);
    std::mt19937 random(5);
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
    writeFileBytes(source(5, "events").string(), noise);
    TStudyArchive(origin).saveArchive({"5"}, zipPath.string());
    // A ZIP local file header has 30 fixed bytes before the entry's name. Only reads that start
    // inside the first one fail, so opening the archive from its end still works.
    constexpr off_t kLocalHeaderBytes = 30;
    FileSystemRules rules;
    rules.onPread = [name = zipPath.string()](const std::string& read, off_t offset) {
        return read == name && offset < kLocalHeaderBytes ? EIO : 0;
    };
    const ScopedFileSystemRules failing(rules);
    EXPECT_EQ(expectThrows([&] { TStudyArchive(target).loadArchive(zipPath.string()); }),
              "error reading file: " + zipPath.string());
    expectNothingRestored();
}

// A disk that failed to write the archive's data at writeback (a thin disk,
// a USB stick or a share with no room under it) tells it once, at one step
// of the flush: a piece's writeback, the fsync after the pieces or a
// network folder's close. The save fails naming the archive, and the older
// archive is kept as it was, no temporary file left: an archive whose bytes
// did not reach the disk is never told saved.
TEST_F(StudyArchiveTest, AnArchiveWhoseFlushFailsIsNotSaved) {
    makeStudy(5, "Ana");
    appendNoise(5, 9 << 20);  // an archive of three flush pieces
    writeFileBytes(zipPath.string(), bytesOf("older archive"));
    // Each step gives the file, the call to fail, the error and which call of that kind fails. The
    // first one fails at the second of three pieces, so it hits an archive that is already partly
    // flushed.
    const FileSystemRules::FailingFlush steps[] = {
        {"studies.zip", "sync_file_range", ENOSPC, 2},
        {"studies.zip", "fsync", EIO, 1},
        {"studies.zip", "close", ENOSPC, 1},
    };
    for (const FileSystemRules::FailingFlush& step : steps) {
        SCOPED_TRACE(step.call);
        FileSystemRules rules;
        rules.failingFlush = step;
        const ScopedFileSystemRules disk(rules);
        EXPECT_EQ(expectThrows([&] { TStudyArchive(origin).saveArchive({"5"}, zipPath.string()); }),
                  "error writing file: " + zipPath.string());
        // The count stops at the failing call, so the save neither tried that step again nor went
        // on to the next piece. A retry could succeed, since the error is told only once, and
        // would hide the loss.
        EXPECT_EQ(failingFlushCalls(), step.nth) << "the step failed once";
        // Compared inside EXPECT_TRUE so that a failure prints true or false and not a whole
        // archive of 9 MiB.
        EXPECT_TRUE(content(zipPath) == "older archive") << "the older archive kept";
        EXPECT_EQ(filesIn(scratch.path()), (std::vector<std::string>{"a", "b", "studies.zip"}));
    }
}

// A disk that failed to write a study's file at writeback tells it once, at
// one step of the flush of the file's copy or extraction (a piece's
// writeback, the fsync after the pieces); a database folder may fail its own
// flush once the files are moved into it. The import or restore fails
// naming what failed, the database keeps what it held and lists nothing:
// a study whose files did not reach the disk is never told imported.
TEST_F(StudyArchiveTest, AStudyWhoseFilesAreNotOnTheDiskIsNeitherImportedNorRestored) {
    makeStudy(5, "Ana");
    appendNoise(5, 9 << 20);  // a recording of three flush pieces
    TStudyArchive(origin).saveArchive({"5"}, zipPath.string());
    // A file of the study already listed, so the checks below show that taking back a failed study
    // removes only what that study brought.
    const fs::path kept = restored(20, "ecg");
    writeFileBytes(kept.string(), bytesOf("recording of study 20"));
    const fs::path staged = targetFolder / TStudyArchive::kStagingFolder;
    const auto import = [&] {
        TStudyArchive(target).importStudyFiles((sourceFolder / "00000005.*").string());
    };
    const auto restore = [&] { TStudyArchive(target).loadArchive(zipPath.string()); };
    const struct {
        const char* name;
        std::function<void()> road;
        FileSystemRules::FailingFlush failing;
        std::string thrown;
    } cases[] = {
        {"import, a piece of the recording",
         import,
         {"00000021.ecg", "sync_file_range", EIO, 2},
         "error copying file: " + source(5, "ecg").string()},
        {"import, the recording's fsync",
         import,
         {"00000021.ecg", "fsync", ENOSPC, 1},
         "error copying file: " + source(5, "ecg").string()},
        {"import, a document's fsync",
         import,
         {"00000021.report", "fsync", EIO, 1},
         "error copying file: " + source(5, "report").string()},
        {"import, the database folder",
         import,
         {"b", "fsync", EIO, 1},
         "error writing folder: " + targetFolder.string()},
        {"restore, a piece of the recording",
         restore,
         {"00000021.ecg", "sync_file_range", EIO, 2},
         "error writing file: " + (staged / "00000021.ecg").string()},
        {"restore, a document's fsync",
         restore,
         {"00000021.events", "fsync", ENOSPC, 1},
         "error writing file: " + (staged / "00000021.events").string()},
        {"restore, the database folder",
         restore,
         {"b", "fsync", EIO, 1},
         "error writing folder: " + targetFolder.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileSystemRules rules;
        rules.failingFlush = c.failing;
        const ScopedFileSystemRules disk(rules);
        EXPECT_EQ(expectThrows(c.road), c.thrown);
        EXPECT_EQ(failingFlushCalls(), c.failing.nth) << "the step failed once";
        // The listing must hold nothing but study 20's file, so neither a moved file nor the
        // staging folder may remain.
        EXPECT_EQ(filesIn(targetFolder), (std::vector<std::string>{kept.filename().string()}));
        EXPECT_EQ(content(kept), "recording of study 20");
        EXPECT_EQ(target.studies.size(), 1u) << "nothing listed";
        EXPECT_TRUE(target.patients.empty());
    }
}

// Blanks around the key, the equals sign and the value are dropped, and a key without a value is
// kept as it stands. Empty lines, the comment, the lines of other sections and z=3 under the
// repeated header are left out.
TEST(HolterArchiveComment, ReadsTheStudyLinesAsIniText) {
    EXPECT_EQ(
        THolterArchiveComment::studyLines("x=1\n[a]\ny=2\n[holterArchive]\n\n; c\n"
                                          "  StudyID  =  12 \nStudyID\n[holterarchive]\nz=3\n"),
        (std::vector<std::string>{"StudyID=12", "StudyID"}));
    EXPECT_EQ(THolterArchiveComment::archivedNumber("studyid=7"), 7);
    // Any text after StudyID makes the number 0, as does a value that is not all digits. The line
    // still counts as a study line further down, where only the beginning is compared, in any
    // case; this pair of answers lets a restore refuse such a line instead of ending the list
    // there.
    EXPECT_EQ(THolterArchiveComment::archivedNumber("StudyIDX=7"), 0);
    EXPECT_EQ(THolterArchiveComment::archivedNumber("StudyID=7a"), 0);
    EXPECT_EQ(THolterArchiveComment::archivedNumber("StudyID"), 0);
    EXPECT_TRUE(THolterArchiveComment::isStudyLine("STUDYIDX=1"));
    EXPECT_FALSE(THolterArchiveComment::isStudyLine("Study"));
}

}  // namespace

// Study creation, opening and saving through the database, on a temporary
// database folder: the files each step leaves, byte for byte where the format
// is fixed, and what a failure leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterEditedResults.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "model/TStudyFileNotice.h"
#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/NestedXml.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;
using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

constexpr std::size_t kHeaderSize = 4096;

StudyData lifecycleStudyRecord() {
    StudyData record;
    record.studyDateTime = "20260102030405";
    record.recordingDateTime = "20260101220000";
    record.ECGChannels = "3";
    record.ECGSamplingRate = "250";
    record.ECGResolution = "8";
    record.ECGGainMin = "-2.50";
    record.ECGGainMax = "2.50";
    record.ECGChannelNames = "0=V1;1=V5;2=DII;";
    record.doctorName = "Dra. Núñez";
    return record;
}

// `count` frames of 3 channels, each sample a function of its position.
std::string frames(int count, int salt) {
    std::string bytes(static_cast<std::size_t>(count) * 3, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(salt)) % 251);
    return bytes;
}

// The header area must hold a text, its terminator and zero bytes only.
std::string headerText(const fs::path& signalFile) {
    const std::string bytes = readWholeFile(signalFile);
    EXPECT_GE(bytes.size(), kHeaderSize);
    const std::string area = bytes.substr(0, kHeaderSize);
    const auto end = area.find('\0');
    EXPECT_NE(end, std::string::npos);
    EXPECT_EQ(area.find_first_not_of('\0', end), std::string::npos) << "zero fill";
    return area.substr(0, end);
}

class StudyLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTestTypeLabels();
        db = std::make_unique<TRawFileHolterDatabase>();
    }

    fs::path file(int number, const std::string& extension) const {
        return db->studyFilePath(number, extension);
    }

    // The study and its patient as one change, as the new-study workflow
    // makes them.
    THolterStudy* createWithPatient(const char* surname,
                                    StudyData record = lifecycleStudyRecord()) {
        PatientData patient;
        patient.name = "Ana";
        patient.surname = surname;
        return db->createStudyWithPatient(record, patient);
    }

    int studiesListing(int number) {
        int found = 0;
        StudyData record;
        for (bool more = db->getFirstStudy(record); more; more = db->getNextStudy(record))
            found += record.id == number;
        return found;
    }

    int patientsNumbered(int number) {
        int found = 0;
        PatientData record;
        for (bool more = db->getFirstPatient(record); more; more = db->getNextPatient(record))
            found += record.id == number;
        return found;
    }

    TempFolder temp;
    fs::path root = temp.path();
    fs::path folder = madeFolder(root / "db");
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (root / "config").string()};
    // Last, so that the database closes before its folder goes.
    std::unique_ptr<TRawFileHolterDatabase> db;
};

// --- the whole road of a study ---

TEST_F(StudyLifecycleTest, CreateAcquireSaveFilterRenameReopenProcessAndClose) {
    THolterStudy* study = createWithPatient("García");
    ASSERT_NE(study, nullptr);
    const int n = study->id;
    EXPECT_EQ(n, 1);
    EXPECT_EQ(file(n, "ecg").filename(), "00000001.ecg");

    // A new study: a signal file of its header only, a beat file of its
    // 128-byte version header, and every other part file.
    EXPECT_EQ(fs::file_size(file(n, "ecg")), kHeaderSize);
    const std::string created = headerText(file(n, "ecg"));
    EXPECT_NE(created.find("<studyID>1</studyID>"), std::string::npos);
    EXPECT_NE(created.find("<surname>Garc\xED"
                           "a</surname>"),
              std::string::npos)
        << "ISO-8859-1";
    const std::string beatFile = readWholeFile(file(n, "beats"));
    ASSERT_EQ(beatFile.size(), static_cast<std::size_t>(TRawFileBeatList::kHeaderSize));
    EXPECT_EQ(beatFile.substr(0, 5), "VN-10");
    EXPECT_EQ(beatFile.find_first_not_of('\0', 5), std::string::npos);
    for (const char* extension : {"study", "class", "events", "report", "results"})
        EXPECT_TRUE(fs::exists(file(n, extension))) << extension;
    EXPECT_EQ(studiesListing(n), 1);

    // Acquisition appends two blocks per channel and the study is saved as
    // acquired, which rewrites the header and leaves the samples alone.
    const std::string acquired = frames(2 * 4096, 1);
    study->signal->appendSamples(reinterpret_cast<const signed char*>(acquired.data()),
                                 static_cast<int>(acquired.size()));
    study->status = THolterStudy::ACQUIRED_STUDY;
    study->deviceProperties["version"] = " 4.1 ";
    study->analysisParameters["arrhythmia/pauseInterval"] = "2.0";
    db->saveStudy(study);
    std::string bytes = readWholeFile(file(n, "ecg"));
    ASSERT_EQ(bytes.size(), kHeaderSize + acquired.size());
    EXPECT_EQ(bytes.substr(kHeaderSize), acquired);
    EXPECT_NE(headerText(file(n, "ecg")).find("<version>4.1</version>"), std::string::npos);
    EXPECT_NE(readWholeFile(file(n, "study")).find("ACQUIRED_STUDY"), std::string::npos);

    // Pre-processing writes a working signal file, then the study is closed
    // and the working file moves onto the study's number.
    const int working = db->createSignalFile(study);
    const std::string filtered = frames(2 * 4096, 5);
    {
        std::unique_ptr<TSignal> signal = db->openSignalFile(working);
        signal->appendSamples(reinterpret_cast<const signed char*>(filtered.data()),
                              static_cast<int>(filtered.size()));
        db->closeSignal(std::move(signal));
    }
    db->closeStudy(study);
    ASSERT_TRUE(db->renameSignalFile(working, n));
    EXPECT_FALSE(fs::exists(file(working, "ecg")));

    // Reopened as acquired: the filtered samples, the header's recorder
    // properties and parameters, empty beats; processing then adds a beat.
    study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->status, THolterStudy::ACQUIRED_STUDY);
    EXPECT_EQ(study->signal->getSampleCount(), 2 * 4096);
    EXPECT_EQ(study->signal->getSample(1, 0), static_cast<signed char>(filtered[1]));
    EXPECT_EQ(study->signal->getChannel(2)->getName(), std::string("DII"));
    EXPECT_EQ(study->deviceProperties["version"], "4.1");
    EXPECT_EQ(study->signal->getMarkerValue(), -128);
    EXPECT_EQ(study->analysisParameters["arrhythmia/pauseInterval"], "2.0");
    EXPECT_EQ(study->studyDateTime, "20260102030405");
    EXPECT_EQ(study->studyData["doctorName"], "Dra. Núñez");
    EXPECT_EQ(study->studyData["patient/surname"], "García");
    EXPECT_EQ(study->beats->getCount(), 0);
    TBeat beat;
    beat.time = 1.0;
    study->beats->addBeat(beat);
    study->status = THolterStudy::PROCESSED_STUDY;
    db->saveStudy(study);
    db->closeStudy(study);

    // Reopened as processed: the beats stay, the samples are the filtered ones.
    study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->status, THolterStudy::PROCESSED_STUDY);
    EXPECT_EQ(study->beats->getCount(), 1);
    db->closeStudy(study);
    EXPECT_FALSE(db->isStudyOpen(n));
    bytes = readWholeFile(file(n, "ecg"));
    ASSERT_EQ(bytes.size(), kHeaderSize + filtered.size());
    EXPECT_EQ(bytes.substr(kHeaderSize), filtered);
    headerText(file(n, "ecg"));
    EXPECT_GT(fs::file_size(file(n, "beats")),
              static_cast<std::uintmax_t>(TRawFileBeatList::kHeaderSize));
}

// --- opening by status ---

// What opening does to each part file: keeps it or makes it anew.
struct StatusCase {
    int status;
    bool signalKept, beatsKept, classesKept, eventsKept, reportKept, resultsKept;
};

class OpenByStatusTest : public StudyLifecycleTest,
                         public ::testing::WithParamInterface<StatusCase> {};

// Fills every part of study n with something its fresh file would not hold.
void fillParts(THolterStudy& study) {
    TBeat beat;
    beat.time = 2.0;
    study.beats->addBeat(beat);
    study.classification->newClass();
    study.classification->save();
    study.events->addEvent()->setText("Dolor");
    study.events->save();
    study.reportData->setUserData("conclusion", "Ritmo sinusal");
    study.reportData->save();
    study.editedResults->setValue("HEART_RATE/avgBPMvalue", 71.0);
    study.editedResults->save();
    study.deviceProperties["version"] = "4.1";
}

TEST_P(OpenByStatusTest, KeepsOrMakesAnewEachPartFile) {
    const StatusCase& expected = GetParam();
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    fillParts(*study);
    study->status = expected.status;
    db->saveStudy(study);
    db->closeStudy(study);
    if (expected.status == THolterStudy::NEW_STUDY) {
        ASSERT_EQ(fs::file_size(file(n, "ecg")), kHeaderSize) << "a new study has no samples";
    }

    study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->status, expected.status) << "opening never changes the status";
    EXPECT_EQ(study->beats->getCount() == 1, expected.beatsKept);
    EXPECT_EQ(study->classification->getClassCount() == 1, expected.classesKept);
    EXPECT_EQ(study->events->getCount() == 1, expected.eventsKept);
    EXPECT_EQ(study->reportData->hasUserData("conclusion"), expected.reportKept);
    EXPECT_EQ(study->editedResults->hasValue("HEART_RATE/avgBPMvalue"), expected.resultsKept);
    // A kept header gives back the recorder version of the save; a new
    // study's header is not read and is written afresh.
    EXPECT_EQ(study->deviceProperties["version"] == "4.1", expected.signalKept);
    EXPECT_EQ(study->signal->getMarkerValue(), expected.signalKept ? -128 : -8192);
    if (!expected.beatsKept) {
        EXPECT_EQ(fs::file_size(file(n, "beats")),
                  static_cast<std::uintmax_t>(TRawFileBeatList::kHeaderSize));
    }
    db->closeStudy(study);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, OpenByStatusTest,
    ::testing::Values(StatusCase{THolterStudy::NEW_STUDY, false, false, false, false, false, false},
                      StatusCase{THolterStudy::ACQUIRED_STUDY, true, false, false, true, true,
                                 true},
                      StatusCase{THolterStudy::PROCESSED_STUDY, true, true, true, true, true, true},
                      StatusCase{3, true, false, false, true, true, true}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        return "Status" + std::to_string(info.param.status);
    });

// A study still new on disk had its acquisition cut short: a second or more
// of recording (250 frames here) is kept, the study opens as acquired, is
// stored so and a notice tells how much was kept; less is nothing usable and
// the study opens new over the header alone.
TEST_F(StudyLifecycleTest, AStudyLeftNewOpensAsWhatItsRecordingHolds) {
    const struct {
        int frames;
        int status;
        int samples;
    } cases[] = {{4096, THolterStudy::ACQUIRED_STUDY, 4096},
                 {250, THolterStudy::ACQUIRED_STUDY, 250},
                 {249, THolterStudy::NEW_STUDY, 0},
                 {0, THolterStudy::NEW_STUDY, 0}};
    for (const auto& c : cases) {
        THolterStudy* study = createWithPatient("Ruiz");
        const int n = study->id;
        const std::string samples = frames(c.frames, 3);
        study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                     static_cast<int>(samples.size()));
        db->closeStudy(study);  // interrupted before the study became acquired
        const std::string before = readWholeFile(file(n, "ecg"));

        THolterStudy* opened = db->openStudy(n);
        ASSERT_NE(opened, nullptr) << c.frames;
        EXPECT_EQ(opened->status, c.status) << c.frames;
        EXPECT_EQ(opened->signal->getSampleCount(), c.samples) << c.frames;
        db->closeStudy(opened);
        const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
        const bool kept = c.status == THolterStudy::ACQUIRED_STUDY;
        ASSERT_EQ(notices.size(), kept ? 1u : 0u) << c.frames;
        if (kept) {
            EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::AcquisitionCut);
            EXPECT_DOUBLE_EQ(notices[0].recordedSeconds, c.frames / 250.0);
        }
        StudyData record;
        for (bool more = db->getFirstStudy(record); more && record.id != n;
             more = db->getNextStudy(record)) {
        }
        EXPECT_EQ(record.status, c.status) << c.frames;
        const std::string after = readWholeFile(file(n, "ecg"));
        if (c.status == THolterStudy::ACQUIRED_STUDY)
            EXPECT_EQ(after, before) << c.frames;
        else
            EXPECT_EQ(after.size(), kHeaderSize) << c.frames;
    }
}

TEST_F(StudyLifecycleTest, OpeningAStudyAlreadyOpenIsRefused) {
    THolterStudy* study = createWithPatient("Ruiz");
    try {
        db->openStudy(study->id);
        FAIL() << "a second object over the same files";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()), "study already open: 1");
    }
    db->closeStudy(study);
    EXPECT_NE(db->openStudy(1), nullptr);
}

TEST_F(StudyLifecycleTest, OpeningAnUnknownNumberGivesNullAndTouchesNothing) {
    EXPECT_EQ(db->openStudy(1), nullptr);
    db->closeStudy(createWithPatient("Ruiz"));
    EXPECT_EQ(db->openStudy(9), nullptr);
    EXPECT_FALSE(fs::exists(file(9, "ecg")));
}

TEST_F(StudyLifecycleTest, AStudyWithoutItsPatientOpensWithEmptyPatientTexts) {
    db->closeStudy(createWithPatient("Uno"));
    THolterStudy* second = createWithPatient("Dos");
    const int n = second->id;
    db->closeStudy(second);
    db->deletePatient(n);

    THolterStudy* study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->studyData.at("patient/surname"), "") << "never another patient's identity";
    EXPECT_EQ(study->studyData.at("patient/name"), "");
    EXPECT_EQ(study->studyData.size(), 22u);
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, AProcessedStudyWithoutItsBeatFileFailsAndStaysClosed) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    study->status = THolterStudy::PROCESSED_STUDY;
    db->saveStudy(study);
    db->closeStudy(study);
    fs::remove(file(n, "beats"));

    try {
        db->openStudy(n);
        FAIL();
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()), "error opening file: " + file(n, "beats").string());
    }
    EXPECT_FALSE(db->isStudyOpen(n));
}

// A damaged document is kept aside under a dated name; the study opens with
// a new one and its recording and beats as they were.
TEST_F(StudyLifecycleTest, ADamagedDocumentIsSetAsideAndTheStudyStillOpens) {
    // Cut short, nested too deep for any reader, past the size limit, and
    // some other document.
    const std::string damaged[] = {"<holterReport><userData", nestedXml(300000), nestedXml(1000000),
                                   "<html><body>7</body></html>"};
    for (const char* extension : {"report", "results"})
        for (const std::string& text : damaged) {
            THolterStudy* study = createWithPatient(extension);
            const int n = study->id;
            const std::string samples = frames(300, n);
            study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                         static_cast<int>(samples.size()));
            study->reportData->setUserData("PVC/TotalCount", "7");
            study->reportData->save();
            study->status = THolterStudy::PROCESSED_STUDY;
            db->saveStudy(study);
            db->closeStudy(study);
            writeWholeFile(file(n, extension), text);

            study = db->openStudy(n);
            ASSERT_NE(study, nullptr) << extension;
            EXPECT_EQ(study->signal->getSampleCount(), 300) << extension;
            const std::vector<TStudyFileNotice> aside = db->takeOpenNotices();
            ASSERT_EQ(aside.size(), 1u) << extension;
            const bool reportLost = std::string(extension) == "report";
            EXPECT_EQ(aside[0].problem, reportLost
                                            ? TStudyFileNotice::Problem::ReportDataReplaced
                                            : TStudyFileNotice::Problem::EditedResultsReplaced);
            const std::string name = fs::path(aside[0].keptAs).filename().string();
            const std::string prefix = file(n, extension).filename().string() + ".damaged-";
            EXPECT_TRUE(name.starts_with(prefix) && name.size() == prefix.size() + 14) << name;
            EXPECT_EQ(readWholeFile(aside[0].keptAs), text);
            EXPECT_TRUE(platform::parseXmlFile(file(n, extension)))
                << "a new document in its place";
            EXPECT_EQ(study->reportData->hasUserData("PVC/TotalCount"), !reportLost) << extension;
            EXPECT_TRUE(db->takeOpenNotices().empty()) << "each set-aside file is told once";
            db->closeStudy(study);
        }
}

// A processed study over 1805.5 s of recording (250 Hz, 3 channels) with
// `beats` beats spread evenly over it, all in the unclassified class, saved
// and closed; its number.
int storedProcessedStudy(TRawFileHolterDatabase& db, THolterStudy* study, int beats) {
    const std::string samples = frames(451375, study->id);
    study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                 static_cast<int>(samples.size()));
    for (int i = 0; i < beats; ++i) {
        TBeat beat;
        beat.time = 1805.0 * i / beats;
        beat.duration = 0.1;
        beat.classId = 0;
        study->classification->getUnclassifiedClass()->addBeat(study->beats->addBeat(beat));
    }
    study->status = THolterStudy::PROCESSED_STUDY;
    db.saveStudy(study);
    const int n = study->id;
    db.closeStudy(study);
    return n;
}

std::vector<std::string> eventTexts(THolterEventList& events) {
    std::vector<std::string> texts;
    for (int i = 0; i < events.getCount(); ++i) texts.push_back(events.getEvent(i)->text);
    return texts;
}

// The heart-rate extremes are put in as events of 10 s; the maximum may lie
// in the last seconds, so that its event reaches past the end. It stays
// through any number of reopenings, edits and saves.
TEST_F(StudyLifecycleTest, AnEventReachingPastTheEndSurvivesReopeningAndSaving) {
    THolterStudy* study = createWithPatient("Eventos");
    const int n = storedProcessedStudy(*db, study, 2000);
    study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    const struct {
        double start;
        const char* text;
    } made[] = {{0.0, "Evento del paciente"}, {600.0, "FC Mínima"}, {1800.0, "FC Máxima"}};
    for (const auto& m : made) {
        THolterEvent* event = study->events->addEvent();
        event->start = m.start;
        event->duration = 10.0;
        event->setText(m.text);
        study->events->save();
    }
    db->closeStudy(study);

    for (int cycle = 0; cycle < 5; ++cycle) {
        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << cycle;
        EXPECT_TRUE(db->takeOpenNotices().empty()) << cycle;
        EXPECT_EQ(eventTexts(*study->events),
                  (std::vector<std::string>{"Evento del paciente", "FC Mínima", "FC Máxima"}))
            << cycle;
        THolterEvent& last = *study->events->getEvent(2);
        EXPECT_EQ(last.start, 1800.0) << cycle;
        EXPECT_EQ(last.duration, 10.0) << cycle;
        EXPECT_DOUBLE_EQ(last.drawnDuration(), 5.5) << cycle;
        // The physician edits another event; everything is written again.
        study->events->getEvent(0)->inReport = cycle % 2 == 0;
        study->events->save();
        db->saveStudy(study);
        db->closeStudy(study);
    }
    EXPECT_EQ(fs::file_size(file(n, "events")), 3u * 273u);
}

// Files beside `file` set aside under a damaged name.
int copiesOf(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".damaged-";
    int found = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        found += entry.path().filename().string().starts_with(prefix);
    return found;
}

std::string randomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// A beat file cut short (also at a record boundary), a few bytes short or
// overwritten is told as the beat file, with what was read; the class file,
// which merely names beats now missing, is neither copied aside nor called
// damaged, and keeps those members on disk. Each open warns again; the
// damaged beat file is copied aside once, however often it opens.
TEST_F(StudyLifecycleTest, ABeatFileCutShortIsToldAsItselfAndTheClassFileStaysWhole) {
    THolterStudy* study = createWithPatient("Latidos");
    const int n = storedProcessedStudy(*db, study, 2272);
    const std::string classes = readWholeFile(file(n, "class"));
    const std::string beats = readWholeFile(file(n, "beats"));
    const std::size_t record = 24 + 52 * 3;
    const struct {
        const char* name;
        std::string bytes;
        int read;  // -1: not checked
        bool copied;
    } cases[] = {
        {"cut in half", beats.substr(0, beats.size() / 2),
         static_cast<int>((beats.size() / 2 - 128) / record), true},
        {"7 bytes short", beats.substr(0, beats.size() - 7), 2271, true},
        {"between records", beats.substr(0, 128 + 780 * record), 780, true},
        {"random bytes", randomBytes(beats.size()), -1, true},
    };
    for (const auto& c : cases) {
        writeWholeFile(file(n, "beats"), c.bytes);
        for (int open = 0; open < 3; ++open) {
            study = db->openStudy(n);
            ASSERT_NE(study, nullptr) << c.name;
            const int read = study->beats->getCount();
            if (c.read >= 0) {
                EXPECT_EQ(read, c.read) << c.name;
            }
            const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
            ASSERT_EQ(notices.size(), 1u) << c.name;
            const TStudyFileNotice& told = notices[0];
            EXPECT_EQ(told.problem, TStudyFileNotice::Problem::BeatsCutShort) << c.name;
            EXPECT_EQ(told.recordsRead, read) << c.name;
            EXPECT_EQ(told.membersDropped, 2272 - read) << c.name;
            EXPECT_DOUBLE_EQ(told.recordedSeconds, 1805.5) << c.name;
            EXPECT_EQ(told.keptAs.empty(), !c.copied) << c.name;
            if (c.copied) {
                EXPECT_EQ(readWholeFile(told.keptAs), c.bytes) << c.name;
            }
            EXPECT_EQ(study->classification->getUnclassifiedClass()->getBeatIds().size(),
                      static_cast<std::size_t>(read))
                << c.name;
            db->closeStudy(study);
            EXPECT_EQ(copiesOf(file(n, "beats")), c.copied ? 1 : 0) << c.name << " " << open;
            EXPECT_EQ(copiesOf(file(n, "class")), 0) << c.name;
            EXPECT_EQ(readWholeFile(file(n, "class")), classes) << c.name << ": written back whole";
            EXPECT_EQ(readWholeFile(file(n, "beats")), c.bytes) << c.name;
        }
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                fs::remove(entry.path());
    }
    // Whole again: nothing to tell.
    writeWholeFile(file(n, "beats"), beats);
    study = db->openStudy(n);
    ASSERT_NE(study, nullptr);
    EXPECT_TRUE(db->takeOpenNotices().empty());
    db->closeStudy(study);
}

// A signal file that lost its second half is told as the signal file, with
// how much of the recording it still holds; the beats past its end stay in
// the beat file and the beat file is not called damaged. The length recorded
// is the one kept when the study was processed, or, for a study processed
// before spans were kept, the end of its last beat.
TEST_F(StudyLifecycleTest, ASignalFileCutShortIsToldAsTheSignal) {
    for (const bool spanKept : {true, false}) {
        THolterStudy* study = createWithPatient("Señal");
        if (spanKept) study->processedSpan = {0.0, 1805.5, 1805.5};
        const int n = storedProcessedStudy(*db, study, 2272);
        const std::string signal = readWholeFile(file(n, "ecg"));
        const std::string beats = readWholeFile(file(n, "beats"));
        const std::size_t halfFrames = (signal.size() - kHeaderSize) / 3 / 2;
        writeWholeFile(file(n, "ecg"), signal.substr(0, kHeaderSize + halfFrames * 3));

        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << spanKept;
        const int read = study->beats->getCount();
        const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
        ASSERT_EQ(notices.size(), 1u) << spanKept;
        EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::SignalCutShort) << spanKept;
        EXPECT_DOUBLE_EQ(notices[0].readUpTo, halfFrames / 250.0) << spanKept;
        EXPECT_NEAR(notices[0].recordedSeconds, 1805.5, spanKept ? 0.0 : 2.0) << spanKept;
        EXPECT_EQ(notices[0].recordsLost, 2272 - read) << spanKept;
        EXPECT_TRUE(notices[0].keptAs.empty()) << spanKept;
        db->closeStudy(study);
        EXPECT_EQ(readWholeFile(file(n, "beats")), beats) << spanKept;
        EXPECT_EQ(copiesOf(file(n, "beats")) + copiesOf(file(n, "class")), 0) << spanKept;
    }
}

// Where the beats stop tells nothing: the electrodes often come off before
// the recorder stops, leaving minutes without beats at the end, and a
// stretch without beats may lie anywhere in the processed span. Such a study
// opens without a warning, every time.
TEST_F(StudyLifecycleTest, AStretchWithoutBeatsIsToldNothing) {
    const struct {
        const char* name;
        THolterStudy::ProcessedSpan span;
        double beatsFrom;
        double beatsTo;
    } cases[] = {
        {"the first part", {0.0, 600.0, 1805.5}, 0.0, 599.0},
        {"a selection", {600.0, 1200.0, 1805.5}, 601.0, 1199.0},
        {"the whole recording", {0.0, 1805.5, 1805.5}, 0.0, 1805.0},
        {"10 minutes without beats at the end", {0.0, 1805.5, 1805.5}, 0.0, 1200.0},
        {"beats stopping before a selection ends", {600.0, 1500.0, 1805.5}, 601.0, 1100.0},
    };
    for (const auto& c : cases) {
        THolterStudy* study = createWithPatient(c.name);
        const std::string samples = frames(451375, study->id);
        study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                     static_cast<int>(samples.size()));
        for (double t = c.beatsFrom; t <= c.beatsTo; t += 1.0) {
            TBeat beat;
            beat.time = t;
            beat.duration = 0.1;
            study->classification->getUnclassifiedClass()->addBeat(study->beats->addBeat(beat));
        }
        study->processedSpan = c.span;
        study->status = THolterStudy::PROCESSED_STUDY;
        db->saveStudy(study);
        const int n = study->id;
        db->closeStudy(study);

        for (int open = 0; open < 2; ++open) {
            study = db->openStudy(n);
            ASSERT_NE(study, nullptr) << c.name;
            EXPECT_EQ(study->processedSpan, c.span) << c.name;
            EXPECT_TRUE(db->takeOpenNotices().empty()) << c.name << " " << open;
            db->closeStudy(study);
        }
        EXPECT_EQ(copiesOf(file(n, "beats")), 0) << c.name;
    }
}

// The count of beats kept with the study follows them: a new processing
// that finds fewer beats (and none in the last minutes) and a beat added in
// review leave nothing to tell. A beat file that lost whole records is told
// as the beat file, also after a save while it is open, which does not lower
// the count.
TEST_F(StudyLifecycleTest, TheBeatCountKeptWithTheStudyFollowsProcessingAndReview) {
    THolterStudy* study = createWithPatient("Recuento");
    const int n = storedProcessedStudy(*db, study, 2272);
    const auto addBeat = [](THolterStudy& to, double time) {
        TBeat beat;
        beat.time = time;
        beat.duration = 0.1;
        to.classification->getUnclassifiedClass()->addBeat(to.beats->addBeat(beat));
    };
    const auto reopened = [&] {
        THolterStudy* opened = db->openStudy(n);
        EXPECT_NE(opened, nullptr);
        return opened;
    };
    // A new processing: stored as acquired, opened with its beats made anew.
    study = reopened();
    study->status = THolterStudy::ACQUIRED_STUDY;
    db->saveStudy(study);
    db->closeStudy(study);
    study = reopened();
    ASSERT_EQ(study->beats->getCount(), 0);
    for (int i = 0; i < 1500; ++i) addBeat(*study, i);
    study->processedSpan = {0.0, 1805.5, 1805.5};
    study->status = THolterStudy::PROCESSED_STUDY;
    db->saveStudy(study);
    db->closeStudy(study);

    study = reopened();
    EXPECT_TRUE(db->takeOpenNotices().empty()) << "after the new processing";
    EXPECT_EQ(study->mostBeatsHeld, 1500);
    addBeat(*study, 1600.0);
    db->saveStudy(study);
    db->closeStudy(study);
    study = reopened();
    EXPECT_TRUE(db->takeOpenNotices().empty()) << "after a beat was added";
    EXPECT_EQ(study->mostBeatsHeld, 1501);
    db->closeStudy(study);

    const std::string beats = readWholeFile(file(n, "beats"));
    const std::size_t record = 24 + 52 * 3;
    const std::string cut = beats.substr(0, 128 + 1000 * record);
    writeWholeFile(file(n, "beats"), cut);
    for (int open = 0; open < 3; ++open) {
        study = reopened();
        const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
        ASSERT_EQ(notices.size(), 1u) << open;
        EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::BeatsCutShort) << open;
        EXPECT_EQ(notices[0].recordsRead, 1000) << open;
        EXPECT_EQ(readWholeFile(notices[0].keptAs), cut) << open;
        db->saveStudy(study);
        db->closeStudy(study);
        EXPECT_EQ(copiesOf(file(n, "beats")), 1) << open;
    }
}

// The signal file of a study as saved before the count of its beats was kept.
void forgetBeatCount(const fs::path& signalFile) {
    std::string bytes = readWholeFile(signalFile);
    const std::size_t from = bytes.find("<beatFile");
    ASSERT_LT(from, kHeaderSize);
    const std::size_t to = bytes.find('>', from) + 1;
    bytes.erase(from, to - from);
    bytes.insert(kHeaderSize - (to - from), to - from, '\0');
    writeWholeFile(signalFile, bytes);
}

// A study last saved before the count was kept cannot tell a beat file cut at
// a record boundary from a class file of another beat file: its beat file is
// told, as the one a new processing remakes, and stays told so after a save
// while it is open.
TEST_F(StudyLifecycleTest, WithoutAKeptCountMissingBeatsAreToldAsTheBeatFile) {
    THolterStudy* study = createWithPatient("Antiguo");
    const int n = storedProcessedStudy(*db, study, 2272);
    forgetBeatCount(file(n, "ecg"));
    const std::string beats = readWholeFile(file(n, "beats"));
    writeWholeFile(file(n, "beats"), beats.substr(0, 128 + 780 * (24 + 52 * 3)));
    for (int open = 0; open < 2; ++open) {
        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << open;
        const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
        ASSERT_EQ(notices.size(), 1u) << open;
        EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::BeatsCutShort) << open;
        EXPECT_EQ(notices[0].membersDropped, 2272 - 780) << open;
        db->saveStudy(study);
        db->closeStudy(study);
    }
}

// A class file of another recording's study put in place of a study's own
// is told as not belonging, and copied aside as it was (once); the beat file
// is neither called damaged, copied nor changed. The class file of a longer
// recording names beats past the end of a beat file that holds every beat
// it held; the one of a shorter recording leaves beats of a beat file that
// holds just the beats of its last save in no class.
TEST_F(StudyLifecycleTest, AClassFileOfAnotherStudyIsToldAsTheClassFile) {
    const struct {
        int classBeats;
        int beats;
    } cases[] = {{2272, 1987}, {1987, 2272}};
    for (const auto& c : cases) {
        const int other = storedProcessedStudy(*db, createWithPatient("Otro"), c.classBeats);
        const int n = storedProcessedStudy(*db, createWithPatient("Propio"), c.beats);
        const std::string foreign = readWholeFile(file(other, "class"));
        const std::string beats = readWholeFile(file(n, "beats"));
        writeWholeFile(file(n, "class"), foreign);
        const std::string trace = "classes of " + std::to_string(c.classBeats) + " beats, open ";
        for (int open = 0; open < 3; ++open) {
            THolterStudy* study = db->openStudy(n);
            ASSERT_NE(study, nullptr) << trace << open;
            const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
            ASSERT_EQ(notices.size(), 1u) << trace << open;
            EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::ClassesForeign)
                << trace << open;
            EXPECT_EQ(notices[0].recordsRead, c.beats) << trace << open;
            EXPECT_EQ(notices[0].membersDropped, std::max(0, c.classBeats - c.beats))
                << trace << open;
            EXPECT_EQ(notices[0].beatsInNoClass, std::max(0, c.beats - c.classBeats))
                << trace << open;
            EXPECT_EQ(readWholeFile(notices[0].keptAs), foreign) << trace << open;
            db->saveStudy(study);
            db->closeStudy(study);
            EXPECT_EQ(readWholeFile(file(n, "beats")), beats) << trace << open;
            EXPECT_EQ(copiesOf(file(n, "beats")), 0) << trace << open;
            EXPECT_EQ(copiesOf(file(n, "class")), 1) << trace << open;
        }
    }
}

// A processed study of 1,800 beats of one second in two classes, the deleted
// beats' and the unclassified one (the last beat, without RR), with one
// class of a single beat, as processing leaves it; saved and closed.
int classifiedStudy(TRawFileHolterDatabase& db, THolterStudy* study) {
    const std::string samples = frames(451375, study->id);
    study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                 static_cast<int>(samples.size()));
    TBeatClassification& classes = *study->classification;
    TBeatClass* normal = classes.createClass(1);
    normal->setLabel(TBeatClassification::NORMAL, "");
    TBeatClass* ventricular = classes.createClass(4);
    ventricular->setLabel(TBeatClassification::VENTRICULAR, "");
    TBeatClass* alone = classes.createClass(9);
    alone->setLabel(TBeatClassification::SUPRAVENTRICULAR, "");
    for (int i = 0; i < 1800; ++i) {
        TBeat beat;
        beat.time = i;
        beat.duration = 0.1;
        beat.setValue(TBeat::RR, i == 1799 ? 0.0 : 1.0);
        const int index = study->beats->addBeat(beat);
        if (i % 100 == 7)
            classes.getDeletedClass()->addBeat(index);
        else if (i == 1799)
            classes.getUnclassifiedClass()->addBeat(index);
        else
            (i == 50 ? alone : i % 10 == 3 ? ventricular : normal)->addBeat(index);
    }
    study->processedSpan = {0.0, 1805.5, 1805.5};
    study->status = THolterStudy::PROCESSED_STUDY;
    db.saveStudy(study);
    const int n = study->id;
    db.closeStudy(study);
    return n;
}

// Beats of the beat file in no class, as the class file read them.
int beatsInNoClass(const THolterStudy& study) {
    return dynamic_cast<const TRawFileBeatClassification&>(*study.classification).beatsInNoClass();
}

// Every road and edit keeps each beat in some class: a new processing over
// the whole recording or part of it, an archive restored, and each review
// edit (beats deleted, undeleted or relabelled, the last beat of a class
// relabelled so that its class goes, classes relabelled, RRs deleted and
// restored), saved and opened again, is told nothing and leaves no beat out.
TEST_F(StudyLifecycleTest, NoRoadOrEditLeavesABeatInNoClass) {
    using Change = std::function<int(TRawFileHolterDatabase&, int)>;
    const auto edit = [](std::function<void(THolterStudy&)> change) -> Change {
        return [change](TRawFileHolterDatabase& db, int n) {
            THolterStudy* study = db.openStudy(n);
            change(*study);
            db.saveStudy(study);
            db.closeStudy(study);
            return n;
        };
    };
    // Stored as acquired and processed again as the processing does: every
    // beat found goes into a class, the span's beats only.
    const auto processedAgain = [](double from, double to) -> Change {
        return [from, to](TRawFileHolterDatabase& db, int n) {
            THolterStudy* study = db.openStudy(n);
            study->status = THolterStudy::ACQUIRED_STUDY;
            db.saveStudy(study);
            db.closeStudy(study);
            study = db.openStudy(n);
            for (double t = from; t < to; t += 0.8) {
                TBeat beat;
                beat.time = t;
                beat.duration = 0.1;
                beat.setValue(TBeat::RR, 0.8);
                const int index = study->beats->addBeat(beat);
                TBeatClass* target = study->classification->getClass(2);
                if (target == nullptr) target = study->classification->createClass(2);
                target->addBeat(index);
            }
            study->processedSpan = {from, to, 1805.5};
            study->status = THolterStudy::PROCESSED_STUDY;
            db.saveStudy(study);
            db.closeStudy(study);
            return n;
        };
    };
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"opened and saved", edit([](THolterStudy&) {})},
        {"beat deleted", edit([](THolterStudy& s) { s.deleteBeat(10, true); })},
        {"beats deleted", edit([](THolterStudy& s) {
             s.deleteBeats(std::vector<int>{20, 23});
         })},
        {"beat undeleted", edit([](THolterStudy& s) { s.undeleteBeat(107, true); })},
        {"beat relabelled", edit([](THolterStudy& s) { s.reclassifyBeat(30, "V", true); })},
        {"beats relabelled", edit([](THolterStudy& s) {
             s.reclassifyBeats(std::vector<int>{31, 33, 1799}, "S");
         })},
        {"class emptied", edit([](THolterStudy& s) { s.reclassifyBeat(50, "N", true); })},
        {"class relabelled", edit([](THolterStudy& s) { s.reclassifyClass(4, "S"); })},
        {"classes relabelled", edit([](THolterStudy& s) {
             s.reclassifyClasses(std::vector<int>{1, 4, 9}, "N");
         })},
        {"RR deleted", edit([](THolterStudy& s) { s.deleteRR(40, true); })},
        {"RR deleted and restored", edit([](THolterStudy& s) {
             s.deleteRR(41, true);
             s.restoreRR(41);
         })},
        {"processed again", processedAgain(0.0, 1805.0)},
        {"processed over a part", processedAgain(600.0, 900.0)},
        {"archived and restored",
         [this](TRawFileHolterDatabase& db, int n) {
             const std::string archive = (root / "archive.zip").string();
             db.saveArchive({std::to_string(n)}, archive);
             const int restored = db.loadArchive(archive);
             fs::remove(archive);
             return restored;
         }},
    };
    for (const auto& c : cases) {
        const int made = classifiedStudy(*db, createWithPatient(c.name));
        const int n = c.change(*db, made);
        for (int open = 0; open < 2; ++open) {
            THolterStudy* study = db->openStudy(n);
            ASSERT_NE(study, nullptr) << c.name;
            EXPECT_TRUE(db->takeOpenNotices().empty()) << c.name << " " << open;
            EXPECT_GT(study->beats->getCount(), 0) << c.name;
            EXPECT_EQ(study->mostBeatsHeld, study->beats->getCount()) << c.name;
            EXPECT_EQ(beatsInNoClass(*study), 0) << c.name;
            db->saveStudy(study);
            db->closeStudy(study);
        }
        EXPECT_EQ(copiesOf(file(n, "class")), 0) << c.name;
        EXPECT_EQ(copiesOf(file(n, "beats")), 0) << c.name;
    }
}

// A recording a few minutes over 24 hours processed with "24 hs." stops at
// 84,960 s, as the processing dialog's rule says; a study processed so before
// its span was kept opens without a warning, and so does one whose beats stop
// well before that. (One channel at 1 Hz keeps the file small.)
TEST_F(StudyLifecycleTest, ADayAndFourMinutesProcessedWith24HoursOpensWithoutAWarning) {
    for (const double lastBeat : {84959.0, 80000.0}) {
        StudyData record = lifecycleStudyRecord();
        record.ECGChannels = "1";
        record.ECGSamplingRate = "1";
        record.ECGChannelNames = "0=DII;";
        THolterStudy* study = createWithPatient("Día", record);
        const std::string samples(24 * 3600 + 4 * 60, '\x05');
        study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                     static_cast<int>(samples.size()));
        for (double t = 0.0; t <= lastBeat; t += 60.0) {
            TBeat beat;
            beat.time = t;
            study->classification->getUnclassifiedClass()->addBeat(study->beats->addBeat(beat));
        }
        study->status = THolterStudy::PROCESSED_STUDY;
        db->saveStudy(study);
        const int n = study->id;
        db->closeStudy(study);

        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << lastBeat;
        EXPECT_EQ(study->processedSpan.end, 0.0) << "processed before spans were kept";
        EXPECT_TRUE(db->takeOpenNotices().empty()) << lastBeat;
        db->closeStudy(study);
    }
}

// An empty or unreadable class file of a processed study holds nothing it
// could go on with: the classes are rebuilt from the beats' class numbers and
// told. The rebuild rewrites the beat records, so the beat file is copied
// aside as it was first; an unreadable class file is copied aside too.
TEST_F(StudyLifecycleTest, AClassFileWithoutClassesIsRebuiltFromTheBeatsAndTold) {
    for (const bool empty : {true, false}) {
        THolterStudy* study = createWithPatient("Clases");
        const std::string samples = frames(451375, study->id);
        study->signal->appendSamples(reinterpret_cast<const signed char*>(samples.data()),
                                     static_cast<int>(samples.size()));
        TBeatClass* normal = study->classification->createClass(1);
        TBeatClass* other = study->classification->createClass(4);
        for (int i = 0; i < 1800; ++i) {
            TBeat beat;
            beat.time = i;
            beat.duration = 0.1;
            const int index = study->beats->addBeat(beat);
            if (i % 100 == 7)
                study->classification->getDeletedClass()->addBeat(index);
            else
                (i % 10 == 3 ? other : normal)->addBeat(index);
        }
        // A class number below -1 is no class: the rebuild makes it 0.
        TBeat stray;
        stray.time = 1800.0;
        stray.duration = 0.1;
        stray.classId = -5;
        study->beats->addBeat(stray);
        study->status = THolterStudy::PROCESSED_STUDY;
        db->saveStudy(study);
        const int n = study->id;
        db->closeStudy(study);
        const std::string unreadable = randomBytes(30);
        writeWholeFile(file(n, "class"), empty ? "" : unreadable);
        const std::string beats = readWholeFile(file(n, "beats"));

        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << empty;
        const std::vector<TStudyFileNotice> notices = db->takeOpenNotices();
        ASSERT_EQ(notices.size(), 1u) << empty;
        EXPECT_EQ(notices[0].problem, TStudyFileNotice::Problem::ClassesRebuilt) << empty;
        EXPECT_EQ(notices[0].recordsRead, 2) << empty;
        if (empty)
            EXPECT_TRUE(notices[0].keptAs.empty()) << "an empty file holds nothing to keep";
        else
            EXPECT_EQ(readWholeFile(notices[0].keptAs), unreadable);
        EXPECT_EQ(readWholeFile(notices[0].beatsKeptAs), beats) << empty;
        TBeatClassification& classes = *study->classification;
        ASSERT_NE(classes.getClass(1), nullptr) << empty;
        ASSERT_NE(classes.getClass(4), nullptr) << empty;
        EXPECT_EQ(classes.getClass(1)->getBeatCount(), 1602) << empty;
        EXPECT_EQ(classes.getClass(4)->getBeatCount(), 180) << empty;
        EXPECT_EQ(classes.getDeletedClass()->getBeatCount(), 18) << empty;
        EXPECT_EQ(classes.getUnclassifiedClass()->getBeatCount(), 1) << empty;
        EXPECT_EQ(classes.getClass(4)->getType(), TBeatClassification::INDETERMINATE) << empty;
        db->closeStudy(study);
        EXPECT_NE(readWholeFile(file(n, "beats")), beats) << empty << ": the stray beat's class";
        EXPECT_GT(fs::file_size(file(n, "class")), 0u) << empty;
        study = db->openStudy(n);
        ASSERT_NE(study, nullptr) << empty;
        EXPECT_TRUE(db->takeOpenNotices().empty()) << "rebuilt once";
        db->closeStudy(study);
        EXPECT_EQ(copiesOf(file(n, "beats")), 1) << empty;
    }
}

// --- creation ---

TEST_F(StudyLifecycleTest, NumbersFollowTheHighestStudyAndReplaceTheRecordsNumbers) {
    for (int id : {3, 7, 41}) {
        StudyData record = lifecycleStudyRecord();
        record.id = id;
        record.patientId = id;
        record.status = THolterStudy::PROCESSED_STUDY;
        db->appendStudy(record);
    }
    StudyData record = lifecycleStudyRecord();
    record.id = 5;
    record.patientId = 6;
    record.status = THolterStudy::ACQUIRED_STUDY;
    THolterStudy* study = db->createStudy(record);  // no patient record numbered 42

    EXPECT_EQ(record.id, 42);
    EXPECT_EQ(record.patientId, 42);
    EXPECT_EQ(study->id, 42);
    EXPECT_EQ(study->patientId, 42);
    EXPECT_EQ(study->status, THolterStudy::ACQUIRED_STUDY);
    EXPECT_EQ(study->signal->getSampleCount(), 0);
    EXPECT_EQ(study->studyData.size(), 22u);
    EXPECT_EQ(study->studyData.at("patient/surname"), "");
    EXPECT_EQ(fs::file_size(file(42, "ecg")), kHeaderSize);
    EXPECT_EQ(studiesListing(42), 1);
    db->closeStudy(study);
}

// Failures of the steps that write files: the folder entry of one file is
// taken by a folder, which neither the file classes nor the atomic replace
// can write over.
class CreateFailureTest : public StudyLifecycleTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(CreateFailureTest, RemovesWhatItAddedAndTheNumberIsFreeAgain) {
    db->closeStudy(createWithPatient("Uno"));
    const std::string blocked = GetParam();
    const fs::path blocker = blocked == "STUDIES" ? folder / "STUDIES" : file(2, blocked);
    fs::remove(blocker);
    fs::create_directory(blocker);
    fs::create_directory(blocker / "x");  // not removable as an empty folder

    EXPECT_THROW(createWithPatient("Dos"), std::exception);

    EXPECT_EQ(studiesListing(2), 0);
    EXPECT_EQ(patientsNumbered(2), 0) << "the patient added for the study is removed again";
    for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions) {
        const fs::path path = file(2, std::string(extension));
        if (path != blocker) {
            EXPECT_FALSE(fs::exists(path)) << extension;
        }
    }
    EXPECT_FALSE(db->isStudyOpen(2));

    fs::remove_all(blocker);
    THolterStudy* retry = createWithPatient("Dos");
    EXPECT_EQ(retry->id, 2);
    EXPECT_EQ(patientsNumbered(2), 1);
    EXPECT_EQ(retry->studyData.at("patient/surname"), "Dos");
    db->closeStudy(retry);
}

INSTANTIATE_TEST_SUITE_P(Steps, CreateFailureTest,
                         ::testing::Values("study", "ecg", "beats", "class", "events", "report",
                                           "results", "STUDIES"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(StudyLifecycleTest, CreationPassesOverARecordingOfItsNumberAndNeverOverwritesIt) {
    // A recording left under the next number without a study record.
    const std::string orphan = std::string(kHeaderSize, '\0') + frames(10, 2);
    writeWholeFile(file(1, "ecg"), orphan);

    THolterStudy* study = createWithPatient("Dos");
    EXPECT_EQ(study->id, 2);
    db->closeStudy(study);
    EXPECT_EQ(readWholeFile(file(1, "ecg")), orphan);
    EXPECT_FALSE(fs::exists(file(1, "study")));
    EXPECT_EQ(patientsNumbered(1), 0);
    EXPECT_EQ(studiesListing(1), 0);

    // A study without a patient claims its own number too: above the
    // patient just added and above a recording left under the next number.
    PatientData patient;
    patient.surname = "Suelto";
    db->addPatient(patient);
    writeWholeFile(file(4, "ecg"), orphan);
    StudyData record = lifecycleStudyRecord();
    THolterStudy* alone = db->createStudy(record);
    EXPECT_EQ(alone->id, 5);
    EXPECT_EQ(alone->studyData.at("patient/surname"), "");
    db->closeStudy(alone);
    EXPECT_EQ(readWholeFile(file(4, "ecg")), orphan);
    EXPECT_FALSE(fs::exists(file(4, "study")));
    EXPECT_EQ(studiesListing(3), 0) << "the patient's number is not taken by the study";
    ASSERT_TRUE(db->findPatient(3, patient));
    EXPECT_EQ(patient.surname.str(), "Suelto");
}

// --- saving ---

TEST_F(StudyLifecycleTest, SaveWritesTheRecordsFromTheSignalAndTheMap) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    study->signal->getChannel(1)->setRange(-1.004, 1.004);
    study->studyData["conclusion"] = std::string(2500, 'c');
    study->studyData["patient/name"] = std::string(45, 'n');
    study->studyData["patient/gender"] = "Masculino";
    study->studyData.erase("patient/phoneNumber");
    study->studyDateTime = "20260102030405999";  // longer than the stored field
    db->saveStudy(study);

    StudyData record;
    ASSERT_TRUE(db->getFirstStudy(record));
    EXPECT_EQ(record.ECGChannelNames.str(), "0=V1;1=V5;2=DII;");
    EXPECT_EQ(record.ECGChannelGains.str(), "0=2.50;1=1.00;2=2.50;");
    EXPECT_EQ(record.ECGGainMin.str(), "-2.50");
    EXPECT_EQ(record.ECGGainMax.str(), "2.50");
    EXPECT_EQ(record.ECGSampleFormat.str(), "signed char");
    EXPECT_EQ(record.ECGSamplingRate.str(), "250");
    EXPECT_EQ(record.ECGChannels.str(), "3");
    EXPECT_EQ(record.conclusion.str(), std::string(1999, 'c'));
    EXPECT_EQ(record.studyDateTime.str(), "202601020304059");
    EXPECT_EQ(study->studyDateTime, "20260102030405999") << "kept whole in memory";
    EXPECT_EQ(study->studyData["conclusion"].size(), 2500u) << "kept whole in memory";
    PatientData patient;
    ASSERT_TRUE(db->findPatient(n, patient));
    EXPECT_EQ(patient.name.str(), std::string(39, 'n'));
    EXPECT_EQ(patient.gender.str(), "Masculino");
    EXPECT_EQ(patient.phoneNumber.str(), "");
    EXPECT_EQ(study->studyData.count("patient/phoneNumber"), 1u);
    EXPECT_NE(readWholeFile(file(n, "study")).find(std::string(1999, 'c') + "<"),
              std::string::npos);
    db->closeStudy(study);

    study = db->openStudy(n);
    EXPECT_DOUBLE_EQ(study->signal->getChannel(1)->getMax(), 1.0) << "reopens at the stored gain";
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, ALongConclusionIsKeptWholeBesideTheRecordsCut) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    study->status = THolterStudy::ACQUIRED_STUDY;  // its report document is kept
    std::string whole;
    for (int i = 0; whole.size() < 5000; ++i) whole += "Línea " + std::to_string(i) + "\\par ";
    study->studyData["conclusion"] = whole;
    db->saveStudy(study);
    db->closeStudy(study);

    StudyData record;
    ASSERT_TRUE(db->getFirstStudy(record));
    EXPECT_TRUE(whole.starts_with(record.conclusion.str()));
    EXPECT_LT(record.conclusion.str().size(), whole.size()) << "the record's field as before";
    study = db->openStudy(n);
    EXPECT_EQ(study->studyData["conclusion"], whole);

    // Shortened again: the record holds it all and the kept copy goes.
    study->studyData["conclusion"] = "Normal";
    db->saveStudy(study);
    EXPECT_FALSE(study->reportData->hasUserData("study/conclusion"));
    db->closeStudy(study);
    study = db->openStudy(n);
    EXPECT_EQ(study->studyData["conclusion"], "Normal");
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, ARecordChangedElsewhereWinsOverAnOlderKeptConclusion) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    study->status = THolterStudy::ACQUIRED_STUDY;
    study->studyData["conclusion"] = std::string(3000, 'a');
    db->saveStudy(study);
    // As if a reader that knows only the record had changed its text: the
    // kept copy no longer continues it.
    study->reportData->setUserData("study/conclusion", std::string(3000, 'b'));
    study->reportData->save();
    db->closeStudy(study);
    study = db->openStudy(n);
    EXPECT_EQ(study->studyData["conclusion"], std::string(1999, 'a'));
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, ChannelNamesAreCutAfterTheLastWholeItemThatFits) {
    THolterStudy* study = createWithPatient("Ruiz");
    for (int i = 0; i < 3; ++i)
        study->signal->getChannel(i)->setName(std::string(40, static_cast<char>('a' + i)).c_str());
    db->saveStudy(study);
    StudyData record;
    ASSERT_TRUE(db->getFirstStudy(record));
    EXPECT_EQ(record.ECGChannelNames.str(),
              "0=" + std::string(40, 'a') + ";1=" + std::string(40, 'b') + ";");
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, SaveAppendsTheStudyAndPatientRecordsTheTablesLack) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    db->deletePatient(n);
    study->studyData["patient/surname"] = "Ruiz Gil";
    db->saveStudy(study);
    EXPECT_EQ(studiesListing(n), 1);
    PatientData patient;
    ASSERT_TRUE(db->findPatient(n, patient));
    EXPECT_EQ(patient.surname.str(), "Ruiz Gil");
    db->saveStudy(study);
    EXPECT_EQ(patientsNumbered(n), 1) << "appended once, replaced afterwards";
    db->closeStudy(study);
}

TEST_F(StudyLifecycleTest, AHeaderTooLongForItsAreaRefusesTheSaveBeforeWriting) {
    THolterStudy* study = createWithPatient("Ruiz");
    const int n = study->id;
    const std::string studyFile = readWholeFile(file(n, "study"));
    const std::string signalFile = readWholeFile(file(n, "ecg"));
    study->deviceProperties["model"] = std::string(4000, 'm');
    study->studyData["comments"] = "cambiado";

    EXPECT_THROW(db->saveStudy(study), EHolterError);
    EXPECT_EQ(readWholeFile(file(n, "study")), studyFile);
    EXPECT_EQ(readWholeFile(file(n, "ecg")), signalFile);
    db->closeStudy(study);
}

}  // namespace

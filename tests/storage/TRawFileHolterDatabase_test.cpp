/*
 * Runs the file-based study database against a real temporary folder, damaging, removing or
 * limiting files on disk and then checking what a database object reports and leaves behind. The
 * fixture points two environment variables at folders below the temporary one, and a database
 * constructed without arguments finds its data there, so a test plays a new program start by
 * constructing another object. Many tests follow one path: make studies, end that database, tamper
 * with a file, construct a new database, take its notices and walk its records. The signal file
 * tests add an in-memory study to the same fixture, and the archive tests change the data folder
 * in mid-test to restore elsewhere.
 */
#include "storage/TRawFileHolterDatabase.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "model/TStudyFileNotice.h"
#include "platform/Errors.h"
#include "platform/failures/DriveFull.h"
#include "platform/files/Xml.h"
#include "platform/hold/DatabaseHold.h"
#include "storage/EcgColorData.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileBeatListV00.h"
#include "storage/TRawFileHolterEventList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "storage/TXmlFileHolterReportData.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/NestedXml.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;
using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

// Names in `folder` that start with `prefix`.
std::vector<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    // Directory iteration has no defined order, so callers check the count first and use the
    // element at 0 only when exactly one name was found.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

// An empty database folder (as the hold's taker makes it) and a config
// folder below a fresh temporary folder.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { useTestTypeLabels(); }

    fs::path file(const std::string& name) const { return folder / name; }
    // The database folder as at the start, for the next case of a table.
    void emptyFolder() const {
        // remove_all takes the folder itself too, so it has to be made again: a database refuses
        // to start when its folder is missing.
        fs::remove_all(folder);
        fs::create_directory(folder);
    }

    // Registers a study and its patient under the next number, as the
    // new-study workflow does; returns the number.
    static int addStudy(TRawFileHolterDatabase& db, const char* surname) {
        PatientData patient = patientRecord(surname);
        // addPatient puts the new number into the patient, so it has to run before studyRecord
        // reads patient.id. This gives the study and its patient the same number, which many tests
        // rely on. Tests that need study documents or signal files write them separately.
        db.addPatient(patient);
        db.appendStudy(studyRecord(patient.id));
        return patient.id;
    }

    // Studies with their patients, as the new-study workflow makes them, in a
    // database closed afterwards.
    static void makeStudies(std::initializer_list<const char*> surnames) {
        // The database ends with this function, so a caller may damage the tables afterwards
        // without an older object still holding them.
        TRawFileHolterDatabase db;
        for (const char* surname : surnames) {
            // Both records are made anew in each round because createStudyWithPatient writes the
            // numbers it gives out back into them.
            PatientData patient = patientRecord(surname);
            StudyData record = studyRecord(0);
            db.closeStudy(db.createStudyWithPatient(record, patient));
        }
    }

    // The initializers below read members declared above them (root reads temp, folder reads root,
    // the variables read folder and root), so this order must stay. Destruction runs the other way
    // round, and the temporary folder goes last.
    TempFolder temp;
    fs::path root = temp.path();
    fs::path folder = madeFolder(root / "db");
    // Set before the body of a test runs, because the database takes its folder from this variable
    // when it is constructed. A test that sets the variable again affects only databases
    // constructed after that.
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (root / "config").string()};
};

// The numbers the study walk gives.
std::vector<int> walked(TRawFileHolterDatabase& db) {
    std::vector<int> numbers;
    StudyData record;
    // The same record is handed to both calls and overwritten by each step, so its id is copied
    // out before the walk goes on. An empty table makes getFirstStudy return false and gives an
    // empty list.
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record))
        numbers.push_back(record.id);
    return numbers;
}

// A study a road began, could not finish nor take back, and named to its user
// (takeStudiesLeftForNextStart) is no study to offer for the rest of the run:
// the walk passes it over, its open and its archive are refused in the words
// the road used, and the other study is offered and archived as before. It
// is taken out whole in the same run once the program asks
// (takeOutLeftStudies: the folder answers again), else by the next start;
// either way its number is given out anew.
TEST_F(DatabaseTest, AStudyLeftUnfinishedIsOfferedAsNoStudyAndTakenOut) {
    // Compared whole with what() of both refusals below, so a change of wording in the program has
    // to be made here too.
    const std::string words =
        "El estudio 2 quedó a medias en la base de estudios: se quitará en cuanto la carpeta "
        "vuelva a responder, o si no la próxima vez que se inicie el programa.";
    const fs::path archive = root / "archivo.zip";
    // One round takes the unfinished study out through the running database, the other through a
    // second database that stands for the next start. The checks after that are the same for both.
    for (const bool sameRun : {true, false}) {
        SCOPED_TRACE(sameRun ? "in the same run" : "at the next start");
        emptyFolder();
        // The archive lies beside the database folder, so emptyFolder does not reach it. Left over
        // from the first round, it would fail the check that a refused archive leaves no file.
        fs::remove(archive);
        // Held by pointer because the second round has to end this database and construct another
        // in the middle of the test.
        auto db = std::make_unique<TRawFileHolterDatabase>();
        PatientData patient = patientRecord("Ruiz");
        StudyData record = studyRecord(0);
        THolterStudy* stored = db->createStudyWithPatient(record, patient);
        // appendSamples counts single values, not frames: 3 channels times 250 values are 750,
        // which is one second at 250 Hz.
        const std::vector<signed char> samples(3 * 250, 5);
        stored->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
        stored->status = THolterStudy::ACQUIRED_STUDY;
        db->saveStudy(stored);
        db->closeStudy(stored);
        patient = patientRecord("Paz");
        record = studyRecord(0);
        // Study 2 is closed without a saveStudy, unlike study 1 above, and so stays unfinished.
        db->closeStudy(
            db->createStudyWithPatient(record, patient));  // neither stored nor taken back
        // Being unfinished is not enough to hide a study: both numbers are walked until
        // takeStudiesLeftForNextStart has been called, and hasStudiesLeft is false until then.
        EXPECT_EQ(walked(*db), (std::vector<int>{1, 2})) << "a creation not yet named";
        EXPECT_FALSE(db->hasStudiesLeft());

        // This call returns the unfinished numbers and also changes the state: from here on study
        // 2 is hidden from the walk and refused by name.
        EXPECT_EQ(db->takeStudiesLeftForNextStart(), std::vector<int>{2});
        EXPECT_TRUE(db->isStudyLeft(2));
        EXPECT_TRUE(db->hasStudiesLeft());
        EXPECT_EQ(walked(*db), std::vector<int>{1});
        for (const auto& refused :
             std::vector<std::function<void()>>{[&] { db->openStudy(2); },
                                                [&] {
                                                    // One left study among the numbers refuses the whole
                                                    // archive, although study 1 alone could be archived,
                                                    // as the call further down shows.
                                                    db->saveArchive({"1", "2"}, archive.string());
                                                }}) {
            try {
                // Caught by hand instead of with EXPECT_THROW because the text of the error is
                // compared. ADD_FAILURE does not throw, so a missing refusal is recorded and the
                // loop goes on.
                refused();
                ADD_FAILURE() << "offered";
            } catch (const EHolterError& error) {
                EXPECT_EQ(error.what(), words);
            }
        }
        EXPECT_FALSE(fs::exists(archive));
        db->saveArchive({"1"}, archive.string());
        EXPECT_TRUE(fs::exists(archive));

        if (sameRun) {
            db->takeOutLeftStudies();
            EXPECT_FALSE(db->hasStudiesLeft());
        } else {
            db.reset();
            // The next start is played inside this same process, so the old database must be gone
            // first, then the helper deals with what lies in temp, and only then may the new
            // database be constructed and do its clean-up.
            endThisProcessesMarks(folder / "temp");
            db = std::make_unique<TRawFileHolterDatabase>();
        }
        EXPECT_EQ(walked(*db), std::vector<int>{1});
        EXPECT_FALSE(fs::exists(folder / "temp"));
        EXPECT_TRUE(namesStartingWith(folder, "00000002").empty());
        EXPECT_FALSE(db->findPatient(2, patient));
        // With study 2 taken out the highest number is 1, so the next study gets 1 + 1 = 2 again.
        // A remaining record or file of the old study would show up here or in the checks above.
        record = studyRecord(0);
        THolterStudy* again = db->createStudy(record);
        EXPECT_EQ(again->id, 2);
        db->closeStudy(again);
    }
}

// --- folder, load order, guards ---

// The folder is made by the hold's taker, or not at all: a drive's folder
// found missing is never made anew here.
TEST_F(DatabaseTest, FirstStartCreatesTheTablesItNeedsButNeverTheFolder) {
    // The fixture has already made the folder, so it is removed to get the case of a missing one.
    // The constructor must throw and must not create it on the way out.
    fs::remove(folder);
    EXPECT_THROW(TRawFileHolterDatabase{}, EHolterError);
    EXPECT_FALSE(fs::exists(folder));
    fs::create_directories(folder);
    // The folder is there but empty, so the tables checked next can only come from this
    // constructor.
    TRawFileHolterDatabase db;

    EXPECT_EQ(db.getRootFolder(), folder);
    for (const char* table : {"STUDIES", "PATIENTS", "HEADINGS", "COLORS", "DefaultReportOptions"})
        EXPECT_TRUE(fs::is_regular_file(file(table))) << table;
    EXPECT_FALSE(fs::exists(file("AUXTABLES"))) << "an absent pick-list table is not written";

    StudyData study;
    PatientData patient;
    EXPECT_FALSE(db.getFirstStudy(study));
    EXPECT_FALSE(db.getFirstPatient(patient));
    EXPECT_TRUE(db.headings.empty());
    // An empty database still has its built-in contents: a default color group and default report
    // options, while studies, patients and headings are empty.
    EXPECT_NE(db.findColorGroup("default"), nullptr);
    EXPECT_EQ(db.getDefaultReportOption("printSummaryTable"), "true");
    EXPECT_EQ(db.getDefaultReportOption("fullDisclosureMinutesPerPage"), "20");
}

TEST_F(DatabaseTest, TablesWrittenByOneDatabaseAreLoadedByTheNext) {
    {
        // This database lives in a block of its own, so what the one below finds has come through
        // the files and not from memory.
        TRawFileHolterDatabase db;
        addStudy(db, "Uno");
        addStudy(db, "Dos");
        // The headings and the plan list are plain members changed from outside, which is why each
        // change is followed by the call that saves its table.
        db.headings.push_back({"Clínica", "Cardiología", "", "", "1", "", "", "true"});
        db.saveHeadingTable();
        db.planList = {"Plan A"};
        db.saveAuxTables();
    }
    TRawFileHolterDatabase db;
    StudyData study;
    ASSERT_TRUE(db.getFirstStudy(study));
    EXPECT_EQ(study.id, 1);
    ASSERT_TRUE(db.getNextStudy(study));
    EXPECT_EQ(study.id, 2);
    PatientData patient;
    ASSERT_TRUE(db.findPatient(2, patient));
    EXPECT_EQ(patient.surname.str(), "Dos");
    ASSERT_EQ(db.headings.size(), 1u);
    EXPECT_EQ(db.headings[0].name, "Clínica");
    EXPECT_EQ(db.planList, std::vector<std::string>{"Plan A"});
}

TEST_F(DatabaseTest, PatientsLoadAlsoWhenTheStudyTableIsMissing) {
    {
        TRawFileHolterDatabase db;
        addStudy(db, "Uno");
    }
    // Studies and patients are loaded from separate files. This guards against a load that gives
    // up on the patients when the study table before them is missing.
    fs::remove(file("STUDIES"));
    TRawFileHolterDatabase db;
    PatientData patient;
    ASSERT_TRUE(db.findPatient(1, patient));
    EXPECT_EQ(patient.surname.str(), "Uno");
}

// Every table and the default report options that do not parse (cut short,
// nested too deep for a reader, too large) are kept under a dated name and
// the database starts; the tables that are rebuilt are written anew.
TEST_F(DatabaseTest, ADamagedTableIsMovedAsideAndTheDatabaseStarts) {
    // Well formed and with the right root name, so nothing but its size can refuse it: the two
    // tags add 12 + 13 = 25 bytes to a filling that is already as long as the limit.
    const std::string tooLarge =
        "<studyTable>" + std::string(platform::kMaxXmlFileBytes, ' ') + "</studyTable>";
    // Parses without an error, so it is caught only by looking at the root element.
    const std::string foreign = "<html><body>nothing of ours</body></html>";
    for (const std::string& garbage : {std::string("<studyTable version=\"1\"><study id=\"1\">"),
                                       nestedXml(300000), nestedXml(1000000), tooLarge, foreign})
        for (const char* table :
             {"STUDIES", "PATIENTS", "HEADINGS", "COLORS", "AUXTABLES", "DefaultReportOptions"}) {
            SCOPED_TRACE(std::string(table) + " of " + std::to_string(garbage.size()) + " bytes");
            writeWholeFile(file(table), garbage);

            // The database is a temporary that ends with this statement, after its notices are
            // taken. Whatever its end still writes is on disk before the folder is looked at.
            std::vector<TStudyFileNotice> told = TRawFileHolterDatabase().takeTableNotices();
            const auto kept = namesStartingWith(folder, std::string(table) + ".damaged-");
            // Both counts are asserted, not just expected, because the lines below index the first
            // element of each list.
            ASSERT_EQ(kept.size(), 1u);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].problem, TStudyFileNotice::Problem::TableRebuilt);
            EXPECT_EQ(told[0].file, table);
            EXPECT_EQ(told[0].keptAs, file(kept[0]).string());
            // The size stands for the contents here, which avoids reading the very large cases
            // back.
            EXPECT_EQ(fs::file_size(file(kept[0])), garbage.size());
            // Not each of these tables has to be there again: an absent pick-list table, for one,
            // is not written. Those that exist must parse.
            if (fs::exists(file(table))) {
                EXPECT_NO_THROW(platform::parseXmlFile(file(table)));
            }
            // Without this the next round would find the kept copy of the same table and count
            // two.
            emptyFolder();
        }
}

// A table that is no regular file (a folder, a pipe, a link to a device) is
// never opened: it is set aside as it is, rebuilt and told like any other.
TEST_F(DatabaseTest, ATableThatIsNoFileIsSetAsideRebuiltAndTold) {
    // Each kind shows in its own way that the entry was moved and not read. Opening a pipe for
    // reading blocks while nobody writes to it, so a database that did so would hang the test. A
    // link to /dev/null would read as an empty file, and a folder must keep what is inside it.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        // The type of the kept entry itself: for the link this is symlink, not the type of the
        // device it leads to.
        fs::file_type kept;
    } kinds[] = {
        {"folder",
         [](const fs::path& path) {
             fs::create_directory(path);
             writeWholeFile(path / "inside", "kept");
         },
         fs::file_type::directory},
        {"pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"link to /dev/null", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         fs::file_type::symlink},
    };
    for (const auto& kind : kinds)
        for (const char* table : {"STUDIES", "PATIENTS"}) {
            SCOPED_TRACE(std::string(table) + " as a " + kind.name);
            // Real studies are needed, since the table is rebuilt from what else the folder holds
            // and study 1 is looked up afterwards.
            makeStudies({"Uno"});
            fs::remove(file(table));
            // The ASSERT inside the pipe case returns from the lambda only. The test itself would
            // go on, with the failure already recorded.
            kind.make(file(table));

            TRawFileHolterDatabase db;
            const std::vector<TStudyFileNotice> told = db.takeTableNotices();
            const auto kept = namesStartingWith(folder, std::string(table) + ".damaged-");
            ASSERT_EQ(kept.size(), 1u);
            // symlink_status does not follow links. With status the kept link would be reported as
            // the device it points to.
            EXPECT_EQ(fs::symlink_status(file(kept[0])).type(), kind.kept);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].problem, TStudyFileNotice::Problem::TableRebuilt);
            EXPECT_EQ(told[0].file, table);
            EXPECT_EQ(told[0].keptAs, file(kept[0]).string());
            // Asked without following links as well, so a rebuilt table written through the old
            // link would not pass.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file(table))));
            StudyData study;
            ASSERT_TRUE(db.getFirstStudy(study));
            EXPECT_EQ(study.id, 1);
            PatientData patient;
            EXPECT_TRUE(db.findPatient(1, patient));
            if (kind.kept == fs::file_type::directory) {
                EXPECT_EQ(readWholeFile(file(kept[0]) / "inside"), "kept");
            }
            emptyFolder();
        }
}

// A table past the reader's limit (here a sparse file of 300 MB, which
// costs no disk) is set aside unread, whole, rebuilt and told; the studies
// still open.
TEST_F(DatabaseTest, ATableOverTheReadersLimitIsSetAsideUnreadAndTold) {
    // 300 * 1024 * 1024 is 314,572,800, which still fits an int, so the product does not overflow
    // before it becomes an off_t. The static_assert keeps the premise true if the reader's limit
    // is ever raised.
    constexpr off_t kSize = 300 * 1024 * 1024;
    static_assert(kSize > static_cast<off_t>(platform::kMaxXmlFileBytes));
    for (const char* table : {"STUDIES", "PATIENTS"}) {
        SCOPED_TRACE(table);
        makeStudies({"Uno", "Dos"});
        // Growing a file with truncate keeps its old bytes and adds a hole that reads as zeros, so
        // the file still starts with the valid table and is refused for its length.
        ASSERT_EQ(::truncate(file(table).c_str(), kSize), 0);

        TRawFileHolterDatabase db;
        const std::vector<TStudyFileNotice> told = db.takeTableNotices();
        const auto kept = namesStartingWith(folder, std::string(table) + ".damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fs::file_size(file(kept[0])), static_cast<std::uintmax_t>(kSize));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].problem, TStudyFileNotice::Problem::TableRebuilt);
        EXPECT_EQ(told[0].file, table);
        EXPECT_EQ(told[0].keptAs, file(kept[0]).string());
        // The new table holds two studies or patients and must be small. A size near that of the
        // old file would mean the oversized table was copied and not rebuilt.
        EXPECT_LT(fs::file_size(file(table)), 100000u);
        for (int number : {1, 2}) {
            // Opening goes further than finding the record: it shows that the rebuilt table fits
            // the study files. Each study is closed before the folder is emptied.
            THolterStudy* study = db.openStudy(number);
            ASSERT_NE(study, nullptr) << number;
            db.closeStudy(study);
        }
        emptyFolder();
    }
}

// A study table that does not parse, parses as some other document, or
// lists no study while study documents lie beside it, is kept aside whole,
// rebuilt from the study documents and told.
TEST_F(DatabaseTest, ADamagedStudyTableIsRebuiltFromTheStudyDocuments) {
    // The four cases fail at different depths: no XML at all, another root element, the right root
    // with no study, and the right root with a child of the wrong kind. The third is damage only
    // because study documents lie beside the table.
    for (const std::string damaged :
         {"not xml",
          "<?xml version=\"1.0\"?><patientTable version=\"1\"><patient id=\"1\"/>"
          "</patientTable>",
          "<?xml version=\"1.0\"?><studyTable version=\"1\"/>",
          "<?xml version=\"1.0\"?><studyTable version=\"1\"><patient id=\"1\"/></studyTable>"}) {
        SCOPED_TRACE(damaged);
        {
            TRawFileHolterDatabase db;
            // addStudy registers the studies in the tables only, so the documents the rebuild
            // reads are written here by hand.
            addStudy(db, "Uno");
            addStudy(db, "Dos");
            for (int number : {1, 2})
                db.writeStudyFile(db.studyFilePath(number, "study"), studyRecord(number));
        }
        writeWholeFile(file("STUDIES"), damaged);

        TRawFileHolterDatabase db;
        StudyData study;
        ASSERT_TRUE(db.getFirstStudy(study));
        EXPECT_EQ(study.id, 1);
        ASSERT_TRUE(db.getNextStudy(study));
        EXPECT_EQ(study.id, 2);
        // Two documents give exactly two records, in ascending order and none twice.
        EXPECT_FALSE(db.getNextStudy(study));
        const auto kept = namesStartingWith(folder, "STUDIES.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readWholeFile(file(kept[0])), damaged);
        const std::vector<TStudyFileNotice> told = db.takeTableNotices();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].file, "STUDIES");
        EXPECT_EQ(told[0].keptAs, file(kept[0]).string());
        // Taking the notices also empties them, so the user is not told a second time by the same
        // database.
        EXPECT_TRUE(db.takeTableNotices().empty()) << "told once";
        // The std::string on the right makes this a comparison of text. Two plain character
        // pointers would be compared by address.
        EXPECT_EQ(platform::parseXmlFile(file("STUDIES"))->document_element().name(),
                  std::string("studyTable"));
        emptyFolder();
    }
}

// A patient table that parses but is no patient table (DTD entities, which
// are never expanded; some other document; no patient beside studies that
// name theirs) is kept aside whole and told once; the table starts again
// with every study's patient number, the studies open and the next new
// study leaves the kept copy alone.
TEST_F(DatabaseTest, APatientTableThatIsNoneIsKeptAsideAndStartedAgain) {
    // In the first case the only patient sits inside an entity, so a reader that does not expand
    // it finds none. Were it expanded, the surname Entidad would appear, which is what the check
    // in the loop below looks for.
    for (const std::string damaged :
         {"<?xml version=\"1.0\"?><!DOCTYPE patientTable [<!ENTITY p \"<patient id='1'>"
          "<surname>Entidad</surname></patient>\">]><patientTable version=\"1\">&p;"
          "</patientTable>",
          "<?xml version=\"1.0\"?><studyTable version=\"1\"><study id=\"1\"/></studyTable>",
          "<?xml version=\"1.0\"?><patientTable version=\"1\"/>",
          "<?xml version=\"1.0\"?><patientTable version=\"1\"><study id=\"1\"/>"
          "</patientTable>"}) {
        SCOPED_TRACE(damaged);
        makeStudies({"Uno", "Dos"});
        writeWholeFile(file("PATIENTS"), damaged);

        {
            TRawFileHolterDatabase db;
            const std::vector<TStudyFileNotice> told = db.takeTableNotices();
            const auto kept = namesStartingWith(folder, "PATIENTS.damaged-");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(readWholeFile(file(kept[0])), damaged);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].problem, TStudyFileNotice::Problem::TableRebuilt);
            EXPECT_EQ(told[0].file, "PATIENTS");
            EXPECT_EQ(told[0].keptAs, file(kept[0]).string());
            PatientData patient;
            for (int number : {1, 2}) {
                // The names are lost with the table, but the numbers come back from the studies,
                // so both patients are found and both studies can be opened.
                EXPECT_TRUE(db.findPatient(number, patient)) << number;
                EXPECT_NE(patient.surname.str(), "Entidad");
                THolterStudy* study = db.openStudy(number);
                ASSERT_NE(study, nullptr) << number;
                db.closeStudy(study);
            }
            // Adding a study saves the patient table again. The new number is 2 + 1 = 3, and the
            // kept copy must still hold the damaged text byte for byte.
            PatientData added = patientRecord("Tres");
            StudyData record = studyRecord(0);
            db.closeStudy(db.createStudyWithPatient(record, added));
            EXPECT_EQ(added.id, 3);
            EXPECT_EQ(readWholeFile(file(kept[0])), damaged);
        }
        // A second start: the table is valid again, so there is nothing to tell, and patients 1 to
        // 3 have to come from the file.
        TRawFileHolterDatabase db;
        EXPECT_TRUE(db.takeTableNotices().empty()) << "told once";
        PatientData patient;
        for (int number : {1, 2, 3}) EXPECT_TRUE(db.findPatient(number, patient)) << number;
        emptyFolder();
    }
}

// A record that cannot be read is skipped, but the next save, which writes
// the records read, must not lose it: the whole file is kept aside first.
TEST_F(DatabaseTest, ASkippedRecordIsKeptInACopyOfItsTable) {
    // The id x is no number, so the first patient cannot be read, while the second can. The
    // document as a whole is valid, which sets this apart from the damaged tables above.
    const std::string table =
        "<?xml version=\"1.0\"?><patientTable version=\"1\"><patient id=\"x\"><surname>Uno"
        "</surname></patient><patient id=\"2\"><surname>Dos</surname></patient></patientTable>";
    writeWholeFile(file("PATIENTS"), table);

    TRawFileHolterDatabase db;
    PatientData patient;
    EXPECT_TRUE(db.findPatient(2, patient));
    patient.surname = "Dos bis";
    // This save writes only the records that were read, patient 2 here. Without the copy the
    // record of Uno would be gone for good.
    db.updatePatient(patient);
    const auto kept = namesStartingWith(folder, "PATIENTS.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readWholeFile(file(kept[0])), table);
}

// A changed default report option is written at once, so that a database
// that cannot be written says so instead of losing it at its end.
TEST_F(DatabaseTest, ADefaultReportOptionThatCannotBeWrittenIsAnError) {
    // Constructed before the limit is set, since a first start has tables of its own to write.
    TRawFileHolterDatabase db;
    {
        // With a limit of zero bytes no file can grow, which stands in for a full drive until the
        // end of the block.
        ScopedFileSizeLimit diskFull(0);
        try {
            db.setDefaultReportOption("printFullDisclosure", "true");
            ADD_FAILURE() << "no error";
        } catch (const EHolterError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "error writing file: " + file("DefaultReportOptions").string());
        }
        // This passes only if the failed call above left the option at its default, false. Had it
        // kept true in memory, false would be a change, would be written and would throw under the
        // limit.
        EXPECT_NO_THROW(db.setDefaultReportOption("printFullDisclosure", "false"))
            << "an unchanged option writes nothing";
    }
    EXPECT_EQ(db.getDefaultReportOption("printFullDisclosure"), "false");
}

// Study documents that no reader could walk or that are too large are
// skipped; they register nothing.
TEST_F(DatabaseTest, StudyDocumentsNestedTooDeepOrTooLargeAreSkippedByTheRebuild) {
    {
        TRawFileHolterDatabase db;
        addStudy(db, "Uno");
        db.writeStudyFile(db.studyFilePath(1, "study"), studyRecord(1));
    }
    // The text handed to the helper names a study number, so a rebuild that got through the
    // nesting would register study 2 or 3 and the walk below would show it.
    writeWholeFile(file("00000002.study"), nestedXml(300000, "<id>2</id>"));
    writeWholeFile(file("00000003.study"), nestedXml(1000000, "<id>3</id>"));
    // Well formed and shallow, with 4 * 1024 * 1024 blanks inside, so only its size can keep study
    // 4 out.
    writeWholeFile(
        file("00000004.study"),
        "<holterStudy><id>4</id>" + std::string(4 * 1024 * 1024, ' ') + "</holterStudy>");
    // A missing study table is what makes the next database rebuild it from the documents.
    fs::remove(file("STUDIES"));

    TRawFileHolterDatabase db;
    StudyData study;
    ASSERT_TRUE(db.getFirstStudy(study));
    EXPECT_EQ(study.id, 1);
    EXPECT_FALSE(db.getNextStudy(study));
}

// --- study numbers, deletion ---

TEST_F(DatabaseTest, AClaimedNumberIsOneAboveTheHighestNumber) {
    TRawFileHolterDatabase db;
    // Every claim is ended at once. It leaves no study behind, so the numbers expected below
    // depend on the records in the table alone.
    const auto claimed = [&db] {
        const int number = db.claimStudyNumber();
        db.endStudyChange(number);
        return number;
    };
    EXPECT_EQ(claimed(), 1);
    db.appendStudy(studyRecord(3));
    db.appendStudy(studyRecord(7));
    // Negative numbers do not count and gaps are not filled: with 3, 7 and -4 in the table the
    // highest is 7, so 8 comes next, although 1 and 2 are unused.
    db.appendStudy(studyRecord(-4));
    EXPECT_EQ(claimed(), 8);
    db.appendStudy(studyRecord(8));
    db.deleteStudy(8);
    EXPECT_EQ(claimed(), 8) << "a deleted number is given out again";
}

TEST_F(DatabaseTest, DeleteStudyRemovesItsFilesAndRecordsOnly) {
    TRawFileHolterDatabase db;
    const int kept = addStudy(db, "Uno");
    const int deleted = addStudy(db, "Dos");
    // Both studies get a file for every extension the database knows, so the deletion is checked
    // in both directions: nothing of one remains and nothing of the other is missing.
    for (int number : {kept, deleted})
        for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions)
            writeWholeFile(db.studyFilePath(number, extension), "x");

    db.deleteStudy(deleted);

    for (std::string_view extension : TRawFileHolterDatabase::kStudyExtensions) {
        EXPECT_FALSE(fs::exists(db.studyFilePath(deleted, extension))) << extension;
        EXPECT_TRUE(fs::exists(db.studyFilePath(kept, extension))) << extension;
    }
    // Constructed while the first database still exists, so it shows that the deletion is already
    // on disk and does not wait for that database to end.
    TRawFileHolterDatabase reloaded;
    StudyData study;
    ASSERT_TRUE(reloaded.getFirstStudy(study));
    EXPECT_EQ(study.id, kept);
    EXPECT_FALSE(reloaded.getNextStudy(study));
    PatientData patient;
    EXPECT_TRUE(reloaded.findPatient(kept, patient));
    EXPECT_FALSE(reloaded.findPatient(deleted, patient));
}

TEST_F(DatabaseTest, DeleteStudyOfAnUnknownNumberChangesNothing) {
    TRawFileHolterDatabase db;
    addStudy(db, "Uno");
    // The raw bytes are compared, so a rewrite that changed any content of the tables would be
    // noticed, not just a lost record.
    const std::string studies = readWholeFile(file("STUDIES"));
    const std::string patients = readWholeFile(file("PATIENTS"));
    db.deleteStudy(99);
    EXPECT_EQ(readWholeFile(file("STUDIES")), studies);
    EXPECT_EQ(readWholeFile(file("PATIENTS")), patients);
}

TEST_F(DatabaseTest, AnOpenStudyIsNeitherDeletedNorItsFilesTouched) {
    TRawFileHolterDatabase db;
    const int number = addStudy(db, "Uno");
    writeWholeFile(db.studyFilePath(number, "ecg"), "samples");
    auto study = std::make_unique<THolterStudy>();
    study->id = number;
    // The database takes the study over and hands back a plain pointer, which is needed to close
    // it later. This gets an open study without going through its files.
    THolterStudy* open = db.addOpenStudy(std::move(study));
    ASSERT_TRUE(db.isStudyOpen(number));

    // The deletion of an open study is passed over without an error, so a caller cannot tell from
    // the call alone that nothing was removed.
    db.deleteStudy(number);
    EXPECT_TRUE(fs::exists(db.studyFilePath(number, "ecg")));
    StudyData record;
    EXPECT_TRUE(db.getFirstStudy(record));

    // The study is destroyed here, so the pointer must not be used afterwards. From now on the
    // same deletion goes through.
    db.closeStudy(open);
    EXPECT_FALSE(db.isStudyOpen(number));
    db.deleteStudy(number);
    EXPECT_FALSE(fs::exists(db.studyFilePath(number, "ecg")));
    EXPECT_FALSE(db.getFirstStudy(record));
}

// --- closeStudy ---

using DestructionLog = std::vector<std::string>;

// Wraps any of the study parts and writes a name into a log when the part is destroyed. It works
// because the base destructors are virtual: the database deletes the parts through base pointers
// and still reaches this destructor.
template <class Base>
class Logged : public Base {
public:
    template <class... Args>
    explicit Logged(DestructionLog& log, const char* name, Args&&... args)
        : Base(std::forward<Args>(args)...), log(log), name(name) {}
    // Runs before the destructor of Base, so the log shows the order in which destruction of the
    // parts begins.
    ~Logged() override { log.push_back(name); }

private:
    // A reference, so the log has to outlive every object that writes to it. The name is kept as a
    // pointer and is meant for string literals.
    DestructionLog& log;
    const char* name;
};

// The least that makes the abstract event list usable: it has no events and stores nothing, since
// only its destruction matters here.
class EmptyEventList : public THolterEventList {
public:
    int getCount() override { return 0; }
    THolterEvent* getEvent(int) override { return nullptr; }
    THolterEvent* addEvent() override { return nullptr; }
    void deleteEvent(int) override {}
    void save() override {}
};

TEST_F(DatabaseTest, CloseStudyDestroysThePartsInReverseOrderThenTheStudy) {
    TRawFileHolterDatabase db;
    DestructionLog log;
    auto study = std::make_unique<THolterStudy>();
    study->id = 5;
    // The parts are made with plain new because the study passes to the database, which deletes
    // them in closeStudy. The beats are built on the signal, and the classification on both, so
    // the signal has to go last.
    study->signal = new Logged<MemorySignal>(log, "signal", 250, 2);
    study->beats = new Logged<MemoryBeatList>(log, "beats", study->signal);
    study->classification =
        new Logged<MemoryBeatClassification>(log, "classification", study->signal, study->beats);
    study->events = new Logged<EmptyEventList>(log, "events");
    study->editedResults =
        new Logged<TXmlFileHolterEditedResults>(log, "editedResults", file("5.results"), true);
    THolterStudy* open = db.addOpenStudy(std::move(study));

    db.closeStudy(open);
    // The reverse of the order in which the parts were made, so no part outlives one it was built
    // from.
    EXPECT_EQ(log,
              (DestructionLog{"editedResults", "events", "classification", "beats", "signal"}));
    EXPECT_FALSE(db.isStudyOpen(5));
}

TEST_F(DatabaseTest, CloseStudyLeavesAStudyThatIsNotInTheOpenList) {
    TRawFileHolterDatabase db;
    DestructionLog log;
    auto registered = std::make_unique<THolterStudy>();
    registered->id = 5;
    db.addOpenStudy(std::move(registered));

    // Lives on the stack, as does its signal, and shares number 5 with the registered study.
    // closeStudy must therefore compare the object and not the number: deleting this one would be
    // an error, and closing the registered one would be the wrong study.
    THolterStudy stranger;  // same number, another object
    stranger.id = 5;
    Logged<MemorySignal> signal(log, "signal", 250, 1);
    stranger.signal = &signal;
    db.closeStudy(&stranger);
    db.closeStudy(nullptr);
    // Checked while the signal is still alive, since it writes to the log itself when the test
    // ends.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(db.isStudyOpen(5));
}

// --- factories ---

TEST_F(DatabaseTest, SignalFactoriesSetUpTheSignalFromTheRecord) {
    TRawFileHolterDatabase db;
    const std::string path = db.studyFilePath(1, "ecg").string();
    StudyData record = studyRecord(1);
    record.PaceMakerFlag = true;
    record.ECGResolution = "10";
    // A negative minimum is used as it is, while a maximum of 0 is no usable range and gives the
    // fallback of 4.0, so the channels run from -2.5 to 4.0.
    record.ECGGainMin = "-2.50";
    record.ECGGainMax = "0";
    // Channels are counted from 0 in the list but from 1 in the fallback name, so index 2, which
    // is not listed, becomes Canal 3.
    record.ECGChannelNames = "0=I;1=II;";
    {
        auto signal = db.createSignal(path, record);
        // A new signal file is 4096 bytes long, the header alone, before a single sample is added.
        EXPECT_EQ(fs::file_size(path), 4096u);
        EXPECT_TRUE(signal->getPacemaker());
        EXPECT_EQ(signal->getResolutionBits(), 10);
        const char* names[] = {"I", "II", "Canal 3"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(signal->getChannel(i)->getName(), names[i]);
            EXPECT_DOUBLE_EQ(signal->getChannel(i)->getMin(), -2.5);
            EXPECT_DOUBLE_EQ(signal->getChannel(i)->getMax(), 4.0);
        }
    }
    // An empty minimum falls back to -4.0, which channel 2 keeps because the gain list does not
    // name it. A listed gain sets both ends: 1.50 gives a maximum of 1.5 for channel 0, and 2,00
    // gives a minimum of -2.0 for channel 1.
    record.ECGGainMin = "";
    record.ECGChannelGains = "0=1.50;1=2,00;";
    auto opened = db.openSignal(path, record);
    EXPECT_EQ(opened->getSampleRate(), 250);
    EXPECT_DOUBLE_EQ(opened->getChannel(0)->getMax(), 1.5);
    EXPECT_DOUBLE_EQ(opened->getChannel(1)->getMin(), -2.0);
    EXPECT_DOUBLE_EQ(opened->getChannel(2)->getMin(), -4.0);
}

TEST_F(DatabaseTest, ASignalRecordWithoutAUsableFormatCreatesNoFile) {
    TRawFileHolterDatabase db;
    const std::string path = db.studyFilePath(1, "ecg").string();
    StudyData record = studyRecord(1);
    // The channel count and the rate are refused separately: first 5 channels, then a valid count
    // of 2 with a rate that is no number. The check below shows that both errors come before the
    // file is created.
    record.ECGChannels = "5";
    EXPECT_THROW(db.createSignal(path, record), EHolterError);
    record.ECGChannels = "2";
    record.ECGSamplingRate = "abc";
    EXPECT_THROW(db.createSignal(path, record), EHolterError);
    EXPECT_FALSE(fs::exists(path));
    // This record is usable, so the error comes from the missing file.
    EXPECT_THROW(db.openSignal(path, studyRecord(1)), EHolterError);
}

// One row of the table below. A gain is a single number that sets the maximum, with the minimum as
// its negative.
struct ChannelListCase {
    const char* names;
    const char* gains;
    std::vector<std::string> expectedNames;
    std::vector<double> expectedGains;
};

TEST_F(DatabaseTest, ChannelListsNameAndRangeOnlyTheChannelsTheyName) {
    const ChannelListCase cases[] = {
        {"0=I;1=II;2=III;", "0=1.50;1=2.00;", {"I", "II", "III"}, {1.5, 2.0, 1.0}},
        {"0=V1,1=V5", "0=2,50;", {"V1", "V5", "c"}, {2.0, 1.0, 1.0}},
        {"x=ECG;", "", {"ECG", "b", "c"}, {1.0, 1.0, 1.0}},
        {"7=X;-1=Y;3=Z;2=a=b;1", "9=3.0;-2=1.0;2=abc", {"a", "b", "a=b"}, {1.0, 1.0, 0.0}},
        {";;1=;", "0=2.00;0=3.00;", {"a", "", "c"}, {3.0, 1.0, 1.0}},
    };
    for (const ChannelListCase& c : cases) {
        SCOPED_TRACE(c.names);
        MemorySignal signal(250, 3);
        // The channels start as a, b and c, so a channel that a list leaves alone can be told from
        // one that was given a name.
        for (int i = 0; i < 3; ++i) signal.getChannel(i)->setName(std::string(1, 'a' + i).c_str());
        StudyData record;
        record.ECGChannelNames = c.names;
        record.ECGChannelGains = c.gains;
        // Entries may end in a semicolon or a comma. An index that is no number counts as 0, so
        // x=ECG names channel 0. The indexes 7, -1 and 3 lie outside 0 to 2 and are passed over,
        // as are empty entries and those without an equals sign. The first equals sign splits, so
        // 2=a=b gives the name a=b, and 1= gives an empty name.
        TRawFileHolterDatabase::applyChannelNames(record, &signal);
        // Channels that are not listed keep the 1.0 they start with. A comma is no decimal point:
        // 2,50 gives 2.0. Text that is no number gives 0.0, and of two entries for one channel the
        // last wins, so 0=2.00;0=3.00; ends at 3.0.
        TRawFileHolterDatabase::applyChannelGains(record, &signal);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(signal.getChannel(i)->getName(), c.expectedNames[i]) << i;
            EXPECT_DOUBLE_EQ(signal.getChannel(i)->getMax(), c.expectedGains[i]) << i;
            EXPECT_DOUBLE_EQ(signal.getChannel(i)->getMin(), -c.expectedGains[i]) << i;
        }
    }
}

TEST_F(DatabaseTest, BeatListsOpenInTheLayoutTheirFileHas) {
    TRawFileHolterDatabase db;
    MemorySignal signal(250, 2);
    const std::string current = file("current.beats").string();
    // The returned list is dropped at once. Only the file it leaves behind is of interest, and
    // that starts with the mark of its layout.
    db.createBeatList(&signal, current);
    EXPECT_EQ(readWholeFile(current).substr(0, 5), "VN-10");
    EXPECT_NE(dynamic_cast<TRawFileBeatList*>(db.openBeatList(&signal, current).get()), nullptr);

    const std::string older = file("older.beats").string();
    // An empty file carries no layout mark, so it is opened as the older layout. A file that does
    // not exist is an error instead of being taken for an old one.
    writeWholeFile(older, "");
    EXPECT_NE(dynamic_cast<TRawFileBeatListV00*>(db.openBeatList(&signal, older).get()), nullptr);
    EXPECT_THROW(db.openBeatList(&signal, file("missing.beats").string()), EHolterError);
}

TEST_F(DatabaseTest, ClassificationAndEventFactoriesCreateThenOpenTheirFiles) {
    TRawFileHolterDatabase db;
    MemorySignal signal(250, 2);
    MemoryBeatList beats(&signal);
    const std::string classes = file("1.class").string();
    const std::string events = file("1.events").string();
    // Creating and opening are separate steps: the created objects end with their statements, and
    // the calls below open the files they left.
    db.createBeatClassification(&signal, &beats, classes);
    db.createEventList(&signal, events);
    EXPECT_NE(db.openBeatClassification(&signal, &beats, classes), nullptr);
    EXPECT_EQ(db.openEventList(&signal, events)->getCount(), 0);
    EXPECT_THROW(db.openEventList(&signal, file("missing.events").string()), EHolterError);
}

// A confirmed report options dialog hands all its options over in one call.
TEST_F(DatabaseTest, SeveralDefaultReportOptionsAreWrittenTogetherOrNotAtAll) {
    {
        TRawFileHolterDatabase db;
        {
            ScopedFileSizeLimit diskFull(0);
            EXPECT_THROW(
                db.setDefaultReportOptions({{"printSTTable", "false"}, {"rhythmIndex", "3"}}),
                EHolterError);
        }
        // The failed write must leave memory as it was. Otherwise this database would go on with
        // options that the next start does not find.
        EXPECT_EQ(db.getDefaultReportOption("printSTTable"), "true");
        db.setDefaultReportOptions({{"printSTTable", "false"}, {"rhythmIndex", "3"}});
    }
    // The values come from the file now, and both of them are there, not just the first.
    TRawFileHolterDatabase db;
    EXPECT_EQ(db.getDefaultReportOption("printSTTable"), "false");
    EXPECT_EQ(db.getDefaultReportOption("rhythmIndex"), "3");
}

TEST_F(DatabaseTest, ANewReportDocumentCarriesTheDefaultReportOptions) {
    TRawFileHolterDatabase db;
    // The defaults are changed before the report is created, because a new report takes its
    // options over at that moment.
    db.setDefaultReportOption("printSTTable", "false");
    db.setDefaultReportOption("rhythmIndex", "3");
    const std::string path = file("1.report").string();
    db.createReportData(path);

    auto report = db.openReportData(path);
    EXPECT_EQ(report->getOption("printSTTable"), "false");
    // An option that was not touched comes along too, with its built-in default.
    EXPECT_EQ(report->getOption("fullDisclosureHeightFactor"), "2.5");
    const auto document = platform::parseXmlFile(path);
    int options = 0;
    for (pugi::xml_node option : document->document_element().children("option")) {
        ++options;
        // rhythmIndex was set above and is a default option, yet it is not written into a report
        // document. The count below covers the options that are.
        EXPECT_NE(std::string(option.attribute("key").value()), "rhythmIndex");
    }
    EXPECT_EQ(options, 24);
    EXPECT_FALSE(document->document_element().child("userData"));

    db.createEditedResults(file("1.results").string());
    EXPECT_FALSE(db.openEditedResults(file("1.results").string())->hasValue("HEART_RATE/x"));
}

TEST_F(DatabaseTest, DefaultReportOptionsAreSavedAtTheEndAndCanBeReset) {
    {
        TRawFileHolterDatabase db;
        db.setDefaultReportOption("printFullDisclosure", "true");
    }
    {
        // The value has passed through the file here. The reset then has to reach the file as
        // well, which the third database checks.
        TRawFileHolterDatabase db;
        EXPECT_EQ(db.getDefaultReportOption("printFullDisclosure"), "true");
        db.resetDefaultReportOptions();
        EXPECT_EQ(db.getDefaultReportOption("printFullDisclosure"), "false");
    }
    TRawFileHolterDatabase db;
    EXPECT_EQ(db.getDefaultReportOption("printFullDisclosure"), "false");
}

// --- working signal files ---

class WorkingSignalTest : public DatabaseTest {
protected:
    void SetUp() override {
        // An override replaces the set-up of the base fixture, so that has to be called by hand.
        DatabaseTest::SetUp();
        signal = std::make_unique<MemorySignal>(250, 3);
        // Channel 1 is left unnamed on purpose, and the names that come back from the header are
        // checked on either side of it.
        signal->getChannel(0)->setName("V1");
        signal->getChannel(2)->setName("V5");
        study.id = 42;
        study.patientId = 42;
        // The study only points to the signal. The fixture owns it and declares it before the
        // study, so it is destroyed after the study.
        study.signal = signal.get();
        // Having this property is what selects the eight-bit marker. The test that clears the
        // properties gets the old one.
        study.deviceProperties["version"] = "4.1";
    }

    std::unique_ptr<MemorySignal> signal;
    THolterStudy study;
};

TEST_F(WorkingSignalTest, CreateGivesAFreshNumberWithTheStudysHeaderOnly) {
    TRawFileHolterDatabase db;
    const int first = db.createSignalFile(&study);
    // Neither file is renamed or deleted in between, so the second call must find another number
    // for the same study.
    const int second = db.createSignalFile(&study);

    EXPECT_NE(first, second);
    for (int number : {first, second}) {
        // Working files have eight-digit numbers that start with 1, far from the study numbers
        // counted up from 1. Another test relies on that first digit to look for leftovers.
        EXPECT_GE(number, 10000000);
        EXPECT_LE(number, 19999999);
        EXPECT_EQ(fs::file_size(db.studyFilePath(number, "ecg")), 4096u);
    }
    // Creating the file also sets the marker on the study's own signal in memory, not just in the
    // new header.
    EXPECT_EQ(signal->getMarkerValue(), TSignal::kEightBitMarker);
    const auto header = TSignalFileHeaderReader::readDocument(db.studyFilePath(first, "ecg"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(platform::textContent(header->document_element().child("studyID")), "42");
}

TEST_F(WorkingSignalTest, WithoutARecorderVersionTheOldMarkerIsUsed) {
    TRawFileHolterDatabase db;
    study.deviceProperties.clear();
    db.createSignalFile(&study);
    EXPECT_EQ(signal->getMarkerValue(), TSignal::kNoMarker);
}

TEST_F(WorkingSignalTest, AHeaderThatDoesNotFitLeavesNoFile) {
    TRawFileHolterDatabase db;
    // The header has 4096 bytes in the file, so a name of 5000 characters cannot fit, whatever
    // else is written.
    study.studyData["doctorName"] = std::string(5000, 'x');
    EXPECT_THROW(db.createSignalFile(&study), EHolterError);
    // The number that was tried is not known after the error, but working numbers start with 1, so
    // the prefix finds any file left behind.
    EXPECT_TRUE(namesStartingWith(folder, "1").empty());
    EXPECT_THROW(db.createSignalFile(nullptr), EFormError);
}

TEST_F(WorkingSignalTest, OpenReadsFormatAndNamesFromTheHeader) {
    TRawFileHolterDatabase db;
    const int number = db.createSignalFile(&study);
    auto working = db.openSignalFile(number);

    // Nothing is handed over but the number: channels, rate and names all have to come from the
    // header in the file.
    EXPECT_EQ(working->getSampleCount(), 0);
    EXPECT_EQ(working->getChannelCount(), 3);
    EXPECT_EQ(working->getSampleRate(), 250);
    EXPECT_STREQ(working->getChannel(0)->getName(), "V1");
    EXPECT_STREQ(working->getChannel(2)->getName(), "V5");
    const signed char frames[] = {1, 2, 3, 4, 5, 6};
    // Six values are two frames of three channels at one byte each, hence 4096 + 6 bytes once the
    // file is closed.
    working->appendSamples(frames, 6);
    // The signal is moved into the call and is gone afterwards, so the file size is read only
    // after this. A null signal is accepted and does nothing.
    db.closeSignal(std::move(working));
    db.closeSignal(nullptr);
    EXPECT_EQ(fs::file_size(db.studyFilePath(number, "ecg")), 4096u + 6u);
}

TEST_F(WorkingSignalTest, OpenRefusesAMissingFileOrAHeaderWithoutFormat) {
    TRawFileHolterDatabase db;
    EXPECT_THROW(db.openSignalFile(12345678), EHolterError);
    // As long as a real header but holding only zeros, so the file opens and the missing format is
    // what refuses it.
    writeWholeFile(db.studyFilePath(12345678, "ecg"), std::string(4096, '\0'));
    EXPECT_THROW(db.openSignalFile(12345678), EHolterError);
}

TEST_F(WorkingSignalTest, RenameReplacesTheStudySignalAndDeleteRemovesAWorkingFile) {
    TRawFileHolterDatabase db;
    const fs::path target = db.studyFilePath(42, "ecg");
    writeWholeFile(target, "old recording");
    const int number = db.createSignalFile(&study);
    // Read before the rename, since the working file is gone afterwards. The old recording must be
    // replaced by exactly these bytes.
    const std::string working = readWholeFile(db.studyFilePath(number, "ecg"));

    EXPECT_TRUE(db.renameSignalFile(number, 42));
    EXPECT_FALSE(fs::exists(db.studyFilePath(number, "ecg")));
    EXPECT_EQ(readWholeFile(target), working);

    // A missing source is answered with false and not with an error, and the target must not be
    // removed before that is noticed.
    EXPECT_FALSE(db.renameSignalFile(number, 42)) << "the source is gone";
    EXPECT_EQ(readWholeFile(target), working);

    const int other = db.createSignalFile(&study);
    EXPECT_TRUE(db.deleteSignalFile(other));
    EXPECT_FALSE(fs::exists(db.studyFilePath(other, "ecg")));
    EXPECT_FALSE(db.deleteSignalFile(other));
}

// --- archives through the database ---

// An acquired study of three channels with `frameCount` frames, made the way
// the new-study workflow makes one, and made and recorded at `made`
// ("yyyyMMddHHmmss") when given; returns its number.
int createAcquiredStudy(TRawFileHolterDatabase& db, const char* surname, int frameCount,
                        const std::string& made = {}) {
    PatientData patient = patientRecord(surname);
    StudyData record = studyRecord(0);
    // The status moves from new to acquired only once the samples are in, and saveStudy has to
    // come before closeStudy to store that change.
    record.status = THolterStudy::NEW_STUDY;
    record.studyDateTime = made;
    record.recordingDateTime = made;
    THolterStudy* study = db.createStudyWithPatient(record, patient);
    // Widened before multiplying, so the product is worked out in size_t. For 4096 frames it is
    // 12,288 values.
    const std::vector<signed char> frames(static_cast<std::size_t>(frameCount) * 3, 5);
    study->signal->appendSamples(frames.data(), static_cast<int>(frames.size()));
    study->status = THolterStudy::ACQUIRED_STUDY;
    db.saveStudy(study);
    // Copied out first, because closeStudy destroys the study.
    const int number = study->id;
    db.closeStudy(study);
    return number;
}

// The hold file belongs to the program that holds the folder: the
// database's clean-up, rebuilds, deletion and archives never touch it, also
// when it names an ended process.
TEST_F(DatabaseTest, TheHoldFileIsNeitherRemovedNorArchivedNorTakenForAStudy) {
    const std::string held = "stamp=1 1 ended-boot\nhost=puesto-2\nuser=ana\nsince=1\n";
    // Written before the first database is constructed, so the clean-up of a start meets it as
    // well.
    writeWholeFile(file(platform::DatabaseHold::kFileName), held);
    const fs::path archive = root / "studies.zip";
    {
        TRawFileHolterDatabase db;
        const int number = createAcquiredStudy(db, "Pérez", 4096);
        db.saveArchive({std::to_string(number)}, archive.string());
        db.deleteStudy(number);
        db.rebuildStudyTable();
        db.rebuildPatientTable();
        // Deleting the only study has freed its number, so the restored study gets the same one
        // again.
        EXPECT_EQ(db.loadArchive(archive.string()), number);
    }
    TRawFileHolterDatabase reopened;
    EXPECT_EQ(readWholeFile(file(platform::DatabaseHold::kFileName)), held);
    // A zip file stores the names of its entries uncompressed, so a search through the raw bytes
    // would find the hold file if it had been packed.
    EXPECT_EQ(readWholeFile(archive).find(platform::DatabaseHold::kFileName), std::string::npos);
}

// An archive the drive has no room for is told as a full drive (what the
// write met, kept across libzip), and nothing of it is left.
TEST_F(DatabaseTest, AnArchiveTheDriveHasNoRoomForIsToldAsAFullDrive) {
    TRawFileHolterDatabase db;
    const int number = createAcquiredStudy(db, "Pérez", 4096);
    const fs::path archive = root / "studies.zip";
    // Set only after the study is stored, so the first write to fail is one for the archive. The
    // rule lasts to the end of the test.
    const ScopedFileSystemRules full({.pwriteError = ENOSPC});
    try {
        db.saveArchive({std::to_string(number)}, archive.string());
        ADD_FAILURE() << "saved";
    } catch (const std::exception& error) {
        // The type of the error is left open: what counts is that the cause can still be
        // recognised after passing through the zip library.
        EXPECT_TRUE(platform::isDriveFull(error)) << error.what();
    }
    // The prefix also finds a partly written file that carries the archive's name with something
    // added.
    EXPECT_TRUE(namesStartingWith(root, "studies.zip").empty());
}

TEST_F(DatabaseTest, AnArchivedStudyIsRestoredUnderANewNumberInAnotherDatabase) {
    const fs::path archive = root / "studies.zip";
    std::string archivedSamples;
    {
        TRawFileHolterDatabase db;
        const int number = createAcquiredStudy(db, "Pérez", 4096);
        // Only the part after the 4096 bytes of header is compared, because a restore writes new
        // study and patient numbers into the header.
        archivedSamples = readWholeFile(db.studyFilePath(number, "ecg")).substr(4096);
        db.saveArchive({std::to_string(number)}, archive.string());
    }
    ::setenv("RERIDAVO_DATA_DIR", madeFolder(root / "other").c_str(), 1);
    TRawFileHolterDatabase other;
    // Two studies take the numbers 1 and 2, so the restored one has to become 3 and cannot keep
    // its old number by chance.
    addStudy(other, "Uno");
    addStudy(other, "Dos");

    EXPECT_EQ(other.loadArchive(archive.string()), 3);
    StudyData record;
    ASSERT_TRUE(other.getFirstStudy(record));
    while (record.id != 3) ASSERT_TRUE(other.getNextStudy(record));
    EXPECT_EQ(record.patientId, 3);
    EXPECT_EQ(record.status, THolterStudy::ACQUIRED_STUDY);
    PatientData patient;
    ASSERT_TRUE(other.findPatient(3, patient));
    EXPECT_EQ(patient.surname.str(), "Pérez");
    EXPECT_EQ(readWholeFile(other.studyFilePath(3, "ecg")).substr(4096), archivedSamples);
    const auto header = TSignalFileHeaderReader::readDocument(other.studyFilePath(3, "ecg"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(platform::textContent(header->document_element().child("studyID")), "3");
    EXPECT_EQ(platform::textContent(header->document_element().child("patientID")), "3");
    EXPECT_FALSE(other.isStudyOpen(3)) << "the restore closes what it opened";
}

// A restore brings every study of the archive in under the next numbers,
// whatever the database holds: studies made at one moment of one recording
// (a start's studies of different patients, copies restored before) are
// each a study of their own.
TEST_F(DatabaseTest, EveryStudyOfAnArchiveIsRestoredUnderTheNextNumbers) {
    const std::string made = "20260302101500";
    // One row of the table below: what is archived, where it is restored and which numbers and
    // names come out of it.
    struct Case {
        const char* name;
        // The surnames of the studies the archive is made from.
        std::vector<const char*> source;
        // The order matters, because studies are restored in it. With 2 before 1 and three studies
        // held, Dos becomes 4 and Uno 5.
        std::vector<std::string> archived;
        // Those of the database it is restored into, in order; none: the
        // database the archive was made from.
        std::vector<const char*> held;
        // What each restore in turn returns.
        std::vector<int> returned;
        // The surnames of the studies listed then, by number from 1.
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"IntoThreeOfTheSameMoment",
         {"Uno", "Dos", "Tres"},
         {"2", "1"},
         {"Cuatro", "Cinco", "Seis"},
         {5},
         {"Cuatro", "Cinco", "Seis", "Dos", "Uno"}},
        {"TwoPatientsOfOneStartBesideAThird",
         {"Pérez", "López"},
         {"1", "2"},
         {"Tercero"},
         {3},
         {"Tercero", "Pérez", "López"}},
        {"IntoItsOwnDatabaseTwice", {"Pérez"}, {"1"}, {}, {2, 3}, {"Pérez", "Pérez", "Pérez"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = root / (std::string(c.name) + ".zip");
        ::setenv("RERIDAVO_DATA_DIR", madeFolder(root / c.name / "source").c_str(), 1);
        {
            TRawFileHolterDatabase db;
            for (const char* surname : c.source) createAcquiredStudy(db, surname, 4096, made);
            db.saveArchive(c.archived, archive.string());
        }
        // With no surnames given the variable still points to the source folder, so the archive
        // goes back into the database it came from.
        if (!c.held.empty()) {
            ::setenv("RERIDAVO_DATA_DIR", madeFolder(root / c.name / "target").c_str(), 1);
            TRawFileHolterDatabase db;
            for (const char* surname : c.held) createAcquiredStudy(db, surname, 4096, made);
        }
        TRawFileHolterDatabase db;
        // A restore returns the number of the last study it brought in: 5 after 4 and 5 were given
        // out, 3 after 2 and 3. Restoring twice into one database returns 2 and then 3, as nothing
        // is taken for a duplicate.
        for (const int returned : c.returned) EXPECT_EQ(db.loadArchive(archive.string()), returned);
        std::vector<std::string> listed;
        StudyData record;
        for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record)) {
            // The numbers must run from 1 without a gap, so the position in the list gives the
            // number of the study.
            EXPECT_EQ(record.id, static_cast<int>(listed.size()) + 1);
            PatientData patient;
            EXPECT_TRUE(db.findPatient(record.patientId, patient));
            listed.push_back(patient.surname.str());
            // 4096 bytes of header and 4096 frames of 3 one-byte channels make 16,384 bytes, so
            // each restored recording is complete.
            EXPECT_EQ(fs::file_size(db.studyFilePath(record.id, "ecg")), 4096u + 4096u * 3u);
        }
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(DatabaseTest, ResavingAStudyMissingFromTheTableIsRefused) {
    TRawFileHolterDatabase db;
    EXPECT_THROW(db.resaveStudy(99), EHolterError);
}

// --- settings through the database ---

TEST_F(DatabaseTest, SettingsReadTheirDefaultsAndWhatWasWritten) {
    TRawFileHolterDatabase db;
    EXPECT_EQ(db.readConfigValue("filter/noise"), "notch50hz");
    EXPECT_EQ(db.readConfigValue("institution/name"), "");
    EXPECT_EQ(db.getDefaultConfigValue("colorGroup/name"), "default");
    // A long value, to show that it is neither cut when written nor when read back.
    db.writeConfigValue("institution/name", std::string(300, 'n'));
    // Writing an empty value brings the default back: the second database reads yes, not an empty
    // text.
    db.writeConfigValue("filter/baseline", "");
    TRawFileHolterDatabase again;
    EXPECT_EQ(again.readConfigValue("institution/name"), std::string(300, 'n'));
    EXPECT_EQ(again.readConfigValue("filter/baseline"), "yes");
    // The settings lie below the folder from the second environment variable, apart from the study
    // tables.
    EXPECT_TRUE(fs::exists(root / "config" / "Ravudu" / "Reridavo Zuvoru 3" / "DB.ini"));
}

}  // namespace

/*
 * Checks the study table kept in the STUDIES file of a folder, using real files in a temporary
 * folder made afresh for each test. Records enter a table by append or by loadStudyTable and are
 * then compared in memory, through a second table on the same folder, or as the exact bytes on
 * disk. When STUDIES is absent or cannot be parsed, loading rebuilds the records from the .study
 * documents beside it and writes the file again. The walk with getFirstStudy and getNextStudy uses
 * one position per table, which a save also moves, so the order of these calls matters.
 */
#include "storage/TStudyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "storage/StudyFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

using StudyData = THolterDatabase::StudyData;

namespace {

// The comment text carries the number, so two records with different numbers differ in more than
// their id and a mix-up shows in a comparison.
StudyData study(int id, int status = 1) {
    StudyData record;
    record.id = id;
    record.patientId = id;
    record.status = status;
    record.studyDateTime = "20240101000000";
    record.comments = "estudio " + std::to_string(id);
    return record;
}

std::vector<int> ids(const std::vector<StudyData>& records) {
    std::vector<int> result;
    for (const StudyData& record : records) result.push_back(record.id);
    return result;
}

// The wildcard stands for the suffix that the table picks when it sets a file aside. Tests count
// the matches instead of predicting a name.
std::vector<std::string> damagedCopies(const TempFolder& folder, const std::string& table) {
    return platform::listFiles(folder.path(), table + ".damaged-*");
}

}  // namespace

TEST(TStudyTable, EmptyTableIsTheRootAlone) {
    TempFolder folder;
    TStudyTable table(folder.path());
    table.loadStudyTable();  // no file, no .study documents
    // No save has been called: loading with nothing to load already writes the file.
    EXPECT_EQ(readWholeFile(folder.path() / "STUDIES"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<studyTable version=\"1\" />\n");
    // The record is filled beforehand so that the comparison below can show that a failed
    // getFirstStudy leaves it untouched.
    StudyData out = study(3);
    EXPECT_FALSE(table.getFirstStudy(out));
    EXPECT_EQ(out, study(3));
}

TEST(TStudyTable, SmallTableByteForByte) {
    TempFolder folder;
    TStudyTable table(folder.path());
    StudyData record;
    record.id = 1;
    record.patientId = 1;
    record.status = 7;  // no status element
    record.institutionName = " Clínica ";
    table.append(record);
    table.saveStudyTable();
    // Fields without a value are still written, each as an opening and a closing tag and not in
    // the self-closing form. Their order is part of the expected bytes.
    const std::string empty[] = {"recordingDateTime", "ECGSampleFormat", "ECGSamplingRate",
                                 "ECGChannels",       "ECGChannelNames", "ECGChannelGains",
                                 "ECGResolution",     "ECGGainMin",      "ECGGainMax"};
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<studyTable version=\"1\">\n"
        "  <study id=\"1\">\n"
        "    <patientId>1</patientId>\n"
        "    <studyDateTime></studyDateTime>\n";
    for (const std::string& name : empty) expected += "    <" + name + "></" + name + ">\n";
    expected += "    <PaceMakerFlag>false</PaceMakerFlag>\n";
    for (const std::string name : {"patientAge", "patientWeight", "patientHeight"})
        expected += "    <" + name + "></" + name + ">\n";
    // The spaces around the name are gone, and the accented letter is the single Latin-1 byte ED
    // that the declared encoding calls for.
    expected += "    <institutionName>Cl\xEDnica</institutionName>\n";
    for (const std::string name :
         {"doctorName", "referringDoctorName", "treatment", "indication", "comments", "conclusion"})
        expected += "    <" + name + "></" + name + ">\n";
    expected += "  </study>\n</studyTable>\n";
    EXPECT_EQ(readWholeFile(folder.path() / "STUDIES"), expected);
}

TEST(TStudyTable, SaveAndLoadKeepRecordsAndOrder) {
    TempFolder folder;
    TStudyTable written(folder.path());
    // The numbers are out of order on purpose: a load that sorted by id would give 2, 5, 9 and
    // fail. The statuses come out as 2, 2 and 0.
    for (int id : {5, 2, 9}) written.append(study(id, id % 3));
    written.saveStudyTable();

    TStudyTable read(folder.path());
    read.loadStudyTable();
    EXPECT_EQ(read.records(), written.records());
    EXPECT_EQ(read.highestStudyId(), 9);
}

TEST(TStudyTable, MissingTableIsRebuiltFromTheStudyDocumentsInNameOrder) {
    TempFolder folder;
    // Study 12 is written first, yet 3 must load first. The padded names 00000003 and 00000012
    // sort as the numbers do, whereas plain "12" would sort before "3".
    for (int id : {12, 3})
        writeStudyFile(folder.path() / (platform::formatIntPadded(id, 8) + ".study"), study(id));
    writeWholeFile(folder.path() / "00000004.study", "<holterStudy");             // skipped
    writeWholeFile(folder.path() / "00000005.STUDY", "<holterStudy id=\"5\"/>");  // not listed

    TStudyTable table(folder.path());
    platform::LogCapture log;
    table.loadStudyTable();
    EXPECT_EQ(ids(table.records()), (std::vector<int>{3, 12}));
    EXPECT_TRUE(platform::fileExists(folder.path() / "STUDIES"));
    EXPECT_EQ(log.records().size(), 1u);
}

TEST(TStudyTable, DamagedTableIsKeptAsideAndRebuilt) {
    TempFolder folder;
    writeStudyFile(folder.path() / "00000008.study", study(8));
    // The text breaks off inside a closing tag, so parsing fails. Study 1 in it must not reach the
    // table, whose only source is then the document of study 8.
    const std::string damaged = "<studyTable version=\"1\"><study id=\"1\"><patientId>1</pat";
    writeWholeFile(folder.path() / "STUDIES", damaged);

    TStudyTable table(folder.path());
    table.loadStudyTable();
    EXPECT_EQ(ids(table.records()), std::vector<int>{8});
    const std::vector<std::string> aside = damagedCopies(folder, "STUDIES");
    ASSERT_EQ(aside.size(), 1u);
    // The copy has to hold the damaged bytes unchanged, since the rebuilt STUDIES no longer
    // contains them.
    EXPECT_EQ(readWholeFile(folder.path() / aside[0]), damaged);

    // A second damage on the same second gets its own name.
    writeWholeFile(folder.path() / "STUDIES", "garbage");
    table.loadStudyTable();
    EXPECT_EQ(damagedCopies(folder, "STUDIES").size(), 2u);
    // A second load on the same table replaces its records. If it added to them, the list would be
    // 8, 8.
    EXPECT_EQ(ids(table.records()), std::vector<int>{8});
}

TEST(TStudyTable, BadRecordIsSkippedAndTheOthersLoad) {
    TempFolder folder;
    // Of the five elements, the study numbered zz is skipped, the element called other is passed
    // over, and the study without an id loads as number 0. That leaves 1, 0, 4.
    writeWholeFile(
        folder.path() / "STUDIES",
        "<studyTable><study id=\"1\"><status>NEW_STUDY</status></study>"
        "<study id=\"zz\"/><other id=\"3\"/><study><status>ACQUIRED_STUDY</status></study>"
        "<study id=\"4\"/></studyTable>");
    platform::LogCapture log;
    TStudyTable table(folder.path());
    table.loadStudyTable();
    EXPECT_EQ(ids(table.records()), (std::vector<int>{1, 0, 4}));
    // The skipped record, then the copy of the whole file that keeps it.
    ASSERT_EQ(log.records().size(), 2u);
    // The message gives the position in the file: the unreadable number belongs to the second
    // study element, and no record here has id 2.
    EXPECT_NE(log.records()[0].text.find("study 2"), std::string::npos);
    EXPECT_NE(log.records()[1].text.find("STUDIES.damaged-"), std::string::npos);
    // Each record starts blank: the last one does not inherit "acquired".
    EXPECT_EQ(table.records()[1].status, 1);
    // Study 4 has no status element and no recording beside the table, so its status is 0.
    EXPECT_EQ(table.records()[2].status, 0);
}

TEST(TStudyTable, RecordWithoutStatusTakesItFromItsFiles) {
    TempFolder folder;
    // The file name is the study number padded to eight digits. With this file present, study 6
    // loads with status 1 although its element gives none.
    writeWholeFile(folder.path() / "00000006.ecg", std::string(5000, '\0'));
    writeWholeFile(folder.path() / "STUDIES", "<studyTable><study id=\"6\"/></studyTable>");
    TStudyTable table(folder.path());
    table.loadStudyTable();
    ASSERT_EQ(table.records().size(), 1u);
    EXPECT_EQ(table.records()[0].status, 1);
}

TEST(TStudyTable, CursorWalksAndStaysPastTheEnd) {
    TempFolder folder;
    TStudyTable table(folder.path());
    for (int id : {1, 2}) table.append(study(id));
    StudyData out;
    ASSERT_TRUE(table.getFirstStudy(out));
    EXPECT_EQ(out.id, 1);
    ASSERT_TRUE(table.getNextStudy(out));
    EXPECT_EQ(out.id, 2);
    // Several calls past the end show that the walk neither wraps round to the start nor changes
    // the record passed in.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(table.getNextStudy(out));
    EXPECT_EQ(out.id, 2);
    table.append(study(3));
    EXPECT_FALSE(table.getNextStudy(out));  // the walk ended; a restart is needed
    ASSERT_TRUE(table.getFirstStudy(out));
    EXPECT_EQ(out.id, 1);

    table.saveStudyTable();  // a save walks the table to its end
    EXPECT_FALSE(table.getNextStudy(out));
}

TEST(TStudyTable, ReplaceAndRemoveTakeTheFirstRecordOfTheNumber) {
    TempFolder folder;
    TStudyTable table(folder.path());
    // The number 2 occurs twice, so the table accepts duplicates. Replace must change index 1 and
    // leave index 2 with its old comment.
    for (int id : {1, 2, 2}) table.append(study(id));
    StudyData changed = study(2, 2);
    changed.comments = "cambiado";
    EXPECT_TRUE(table.replace(changed));
    EXPECT_EQ(table.records()[1].comments.str(), "cambiado");
    EXPECT_EQ(table.records()[2].comments.str(), "estudio 2");
    EXPECT_FALSE(table.replace(study(7)));
    EXPECT_TRUE(table.remove(2));
    // The changed record is the one removed. The ids read 1, 2 because the second record numbered
    // 2 is still there.
    EXPECT_EQ(ids(table.records()), (std::vector<int>{1, 2}));
    EXPECT_FALSE(table.remove(7));
}

TEST(TStudyTable, FailedSaveThrowsAndTakesTheChangeBack) {
    TempFolder folder;
    TStudyTable table(folder.path() / "missing-folder");
    // Append writes the table itself, which is why it can throw here. The new record is taken out
    // again, so memory does not run ahead of the disk.
    EXPECT_THROW(table.append(study(1)), EHolterError);
    EXPECT_TRUE(table.records().empty());
}

TEST(TStudyTable, DamagedTableThatCannotBeMovedAsideIsLeftUntouched) {
    TempFolder folder;
    writeWholeFile(folder.path() / "STUDIES", "<studyTable");
    // Permission bits do not stop a privileged user, so the body runs without privileges and
    // reports through its return value whether the load was refused.
    const bool refused = runUnprivileged(folder.path(), [&] {
        // Without write permission on the folder, no entry in it can be created or renamed, so the
        // damaged file cannot be set aside.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        TStudyTable table(folder.path());
        try {
            // The load has to throw here. Going on with a rebuild would overwrite the only copy of
            // the damaged text.
            table.loadStudyTable();
            return false;
        } catch (const EHolterError&) {
            return true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readWholeFile(folder.path() / "STUDIES"), "<studyTable");
    EXPECT_TRUE(damagedCopies(folder, "STUDIES").empty());
}

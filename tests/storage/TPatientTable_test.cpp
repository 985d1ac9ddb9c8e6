/*
 * Checks TPatientTable, which holds patient records in memory and writes them to the PATIENTS file
 * as they change. Most tests alter one table and then load a second one from the same folder to
 * prove what was stored. When the file is missing or damaged, the table is rebuilt from the .ecg
 * files through a reader function, which FakeHeaders supplies; tests that need no rebuild pass
 * nullptr instead.
 */
#include "storage/TPatientTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/files/Folders.h"
#include "tests/support/TempFolder.h"

using PatientData = THolterDatabase::PatientData;

namespace {

PatientData patient(const std::string& name, int id = 0) {
    PatientData record;
    record.id = id;
    record.name = name;
    record.surname = "Gómez";
    return record;
}

// Stands in for the signal-file header reader: the patient of each ".ecg"
// file comes from a map by file name; files not in the map give none.
struct FakeHeaders {
    std::map<std::string, PatientData> patients;
    // Names in the order the table asked for them, including files that gave no patient.
    std::vector<std::string> asked;

    // The returned function refers to this object, so the FakeHeaders must outlive the table that
    // uses it. It looks in patients at call time, and on a miss it leaves out untouched.
    TPatientTable::SignalFilePatientReader reader() {
        return [this](const std::filesystem::path& file, PatientData& out) {
            asked.push_back(file.filename().string());
            const auto found = patients.find(file.filename().string());
            if (found == patients.end()) return false;
            out = found->second;
            return true;
        };
    }
};

std::vector<int> ids(const std::vector<PatientData>& records) {
    std::vector<int> result;
    for (const PatientData& record : records) result.push_back(record.id);
    return result;
}

}  // namespace

TEST(TPatientTable, SmallTableByteForByte) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    // The outer blanks are expected to be gone both from the file and from the record read back,
    // while the inner ones stay.
    PatientData record = patient(" Ana & <Eva> ");
    record.surname = "Łoó";
    table.addPatient(record, 3);
    // Ł lies outside ISO-8859-1 and becomes &#x141;, whereas ó is the single byte F3. The ten
    // fields never filled in are still written, as open and close tags.
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<patientTable version=\"1\">\n"
        "  <patient id=\"3\">\n"
        "    <name>Ana &amp; &lt;Eva&gt;</name>\n"
        "    <surname>&#x141;o\xF3</surname>\n";
    for (const std::string name :
         {"gender", "birthDate", "personID", "hospitalID", "socialSecurity", "address", "city",
          "state", "phoneNumber", "paceMakerModel"})
        expected += "    <" + name + "></" + name + ">\n";
    expected += "  </patient>\n</patientTable>\n";
    EXPECT_EQ(readWholeFile(folder.path() / "PATIENTS"), expected);

    TPatientTable read(folder.path(), nullptr);
    read.loadPatientTable();
    ASSERT_EQ(read.records().size(), 1u);
    EXPECT_EQ(read.records()[0].name.str(), "Ana & <Eva>");
    EXPECT_EQ(read.records()[0].surname.str(), "Łoó");
}

TEST(TPatientTable, AddNumbersWithTheGivenStudyNumberAndWritesIt) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    // The 99 is there to be overwritten: addPatient() takes the number from its second argument
    // and not from the record.
    PatientData first = patient("Ana", 99);
    table.addPatient(first, 42);
    EXPECT_EQ(first.id, 42);  // written into the caller's record
    PatientData second = patient("Eva");
    table.addPatient(second, 1);
    // Records stay in the order they were added and are not sorted by number.
    EXPECT_EQ(ids(table.records()), (std::vector<int>{42, 1}));

    TPatientTable read(folder.path(), nullptr);
    read.loadPatientTable();
    EXPECT_EQ(read.records(), table.records());
}

TEST(TPatientTable, UpdateAndDeleteTouchTheFirstOfTheNumberAndAlwaysWrite) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    // B and C share number 2, which shows that update and delete act on the first match only.
    for (const auto& [name, id] :
         std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 2}, {"C", 2}}) {
        PatientData record = patient(name);
        table.addPatient(record, id);
    }
    EXPECT_TRUE(table.updatePatient(patient("B2", 2)));
    EXPECT_EQ(table.records()[1].name.str(), "B2");
    EXPECT_EQ(table.records()[2].name.str(), "C");

    // Taking the file away makes the write visible: if PATIENTS is back after a call that found
    // nobody, the table was written despite the false result.
    std::filesystem::remove(folder.path() / "PATIENTS");
    EXPECT_FALSE(table.updatePatient(patient("Z", 7)));
    EXPECT_TRUE(platform::fileExists(folder.path() / "PATIENTS"));
    EXPECT_EQ(table.records().size(), 3u);

    EXPECT_TRUE(table.deletePatient(2));
    // The first record numbered 2, now B2, is gone, and C with the same number remains.
    EXPECT_EQ(ids(table.records()), (std::vector<int>{1, 2}));
    EXPECT_EQ(table.records()[1].name.str(), "C");
    std::filesystem::remove(folder.path() / "PATIENTS");
    EXPECT_FALSE(table.deletePatient(7));
    EXPECT_TRUE(platform::fileExists(folder.path() / "PATIENTS"));
}

TEST(TPatientTable, FindCopiesThePatientAndLeavesTheRecordAloneOnAMiss) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    // A recognisable record that a failed search must leave as it is, so a caller cannot take
    // stale or foreign data for a result.
    PatientData out = patient("previo", 77);
    EXPECT_FALSE(table.findPatient(1, out));  // empty table
    for (int id : {4, 5}) {
        PatientData record = patient("P" + std::to_string(id));
        table.addPatient(record, id);
    }
    ASSERT_TRUE(table.findPatient(5, out));
    EXPECT_EQ(out.name.str(), "P5");
    out = patient("previo", 77);
    EXPECT_FALSE(table.findPatient(6, out));
    EXPECT_EQ(out, patient("previo", 77));  // never another patient's record
}

TEST(TPatientTable, CursorWalksLikeTheStudyCursor) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    PatientData out;
    EXPECT_FALSE(table.getFirstPatient(out));
    for (int id : {1, 2}) {
        PatientData record = patient("P");
        table.addPatient(record, id);
    }
    ASSERT_TRUE(table.getFirstPatient(out));
    EXPECT_EQ(out.id, 1);
    ASSERT_TRUE(table.getNextPatient(out));
    EXPECT_EQ(out.id, 2);
    // Past the end the cursor keeps answering false and does not start over, and out still holds
    // the last patient, number 2.
    EXPECT_FALSE(table.getNextPatient(out));
    EXPECT_FALSE(table.getNextPatient(out));
    EXPECT_EQ(out.id, 2);
}

TEST(TPatientTable, MissingTableIsRebuiltFromTheSignalHeadersInNameOrder) {
    TempFolder folder;
    // The files are created out of order, so the order seen below cannot come from creation.
    // notes.txt is there to be ignored.
    for (const char* name : {"00000002.ecg", "00000001.ecg", "00000003.ecg", "notes.txt"})
        writeWholeFile(folder.path() / name, "x");
    FakeHeaders headers;
    headers.patients["00000001.ecg"] = patient("Uno", 7);
    headers.patients["00000002.ecg"] = patient("Dos", 7);  // same study number: both kept
    TPatientTable table(folder.path(), headers.reader());
    table.loadPatientTable();
    // 00000003.ecg is asked too, but its header gives no patient, so just two records follow.
    EXPECT_EQ(headers.asked,
              (std::vector<std::string>{"00000001.ecg", "00000002.ecg", "00000003.ecg"}));
    ASSERT_EQ(table.records().size(), 2u);
    EXPECT_EQ(table.records()[0].name.str(), "Uno");
    EXPECT_EQ(table.records()[1].name.str(), "Dos");
    EXPECT_EQ(ids(table.records()), (std::vector<int>{7, 7}));

    // This table has no reader, so equal records prove that the rebuilt table was also written to
    // PATIENTS.
    TPatientTable read(folder.path(), nullptr);
    read.loadPatientTable();
    EXPECT_EQ(read.records(), table.records());
}

TEST(TPatientTable, DamagedTableIsKeptAsideAndRebuiltFromTheHeaders) {
    TempFolder folder;
    writeWholeFile(folder.path() / "00000004.ecg", "x");
    // The elements are never closed, so the file cannot be parsed, and its patient 1 must not turn
    // up among the rebuilt records.
    writeWholeFile(folder.path() / "PATIENTS", "<patientTable><patient id=\"1\">");
    FakeHeaders headers;
    headers.patients["00000004.ecg"] = patient("Cuatro", 4);
    platform::LogCapture log;
    TPatientTable table(folder.path(), headers.reader());
    table.loadPatientTable();
    EXPECT_EQ(ids(table.records()), std::vector<int>{4});
    const auto aside = platform::listFiles(folder.path(), "PATIENTS.damaged-*");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readWholeFile(folder.path() / aside[0]), "<patientTable><patient id=\"1\">");
    // Setting the file aside and rebuilding it is reported once, not once per step.
    EXPECT_EQ(log.records().size(), 1u);
}

TEST(TPatientTable, BadRecordIsSkippedAndTheOthersLoad) {
    TempFolder folder;
    // Three cases in one file: a normal record, an empty id that makes the record bad, and no id
    // at all, which is accepted as number 0. The name of the last is found although it sits inside
    // <x>.
    writeWholeFile(folder.path() / "PATIENTS",
                   "<patientTable><patient id=\"1\"><name>A</name></patient><patient id=\"\"/>"
                   "<patient><x><name>B</name></x></patient></patientTable>");
    TPatientTable table(folder.path(), nullptr);
    platform::LogCapture log;
    table.loadPatientTable();
    EXPECT_EQ(ids(table.records()), (std::vector<int>{1, 0}));
    EXPECT_EQ(table.records()[1].name.str(), "B");
    // The skipped record, then the copy of the whole file that keeps it.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_NE(log.records()[1].text.find("PATIENTS.damaged-"), std::string::npos);
}

TEST(TPatientTable, AppendKeepsTheRecordsOwnNumber) {
    TempFolder folder;
    TPatientTable table(folder.path(), nullptr);
    // Unlike addPatient(), this takes no separate number and keeps the 12 already in the record.
    // The reload shows that it writes the file as well.
    table.appendPatient(patient("Ana", 12));
    EXPECT_EQ(ids(table.records()), std::vector<int>{12});
    TPatientTable read(folder.path(), nullptr);
    read.loadPatientTable();
    EXPECT_EQ(read.records(), table.records());
}

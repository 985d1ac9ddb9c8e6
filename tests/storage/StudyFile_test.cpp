/*
 * Checks how study and patient records are turned into XML and back. The file tests write a whole
 * study document and read it again, covering exact bytes, damaged input and a status worked out
 * from neighbouring files. The element tests work on parsed XML in memory, where the reader's own
 * rules show without the file steps around it. Clinical texts are trimmed when written, not when
 * read, so a round trip can change a record.
 */
#include "storage/StudyFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/files/Xml.h"
#include "storage/RecordElements.h"
#include "tests/support/TempFolder.h"

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

namespace {

// A record whose values exercise the writer: blanks around the age and conclusion, markup
// characters in the doctor's name, and a letter outside Latin-1. The resolution and gain limits
// stay empty, so their elements are expected to be written empty.
StudyData smallStudy() {
    StudyData study;
    study.id = 42;
    study.patientId = 42;
    study.status = 2;
    // The trailing blank is deliberate: this field is not trimmed, so the blank must appear in the
    // file and survive the round trip.
    study.studyDateTime = "20240131101500 ";
    study.ECGSampleFormat = "signed char";
    study.ECGSamplingRate = "250";
    study.ECGChannels = "2";
    study.ECGChannelNames = "0=I;1=II;";
    study.ECGChannelGains = "0=2.50;1=2.50;";
    study.PaceMakerFlag = true;
    study.patientAge = " 42 ";
    study.doctorName = "Dr. <Pérez> & \"Łukasz\"";
    study.conclusion = "\tRitmo sinusal.\r\n";
    return study;
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// Gives the expected child elements of smallStudy, each line starting with the given indent. In
// the ISO-8859-1 document é is the single byte E9, while Ł has no byte there and becomes the
// reference &#x141;. Quotation marks inside text stay as they are.
std::string studyChildren(const std::string& indent) {
    const std::string i = indent;
    return i + "<patientId>42</patientId>\n" + i + "<status>PROCESSED_STUDY</status>\n" + i +
           "<studyDateTime>20240131101500 </studyDateTime>\n" + i +
           "<recordingDateTime></recordingDateTime>\n" + i +
           "<ECGSampleFormat>signed char</ECGSampleFormat>\n" + i +
           "<ECGSamplingRate>250</ECGSamplingRate>\n" + i + "<ECGChannels>2</ECGChannels>\n" + i +
           "<ECGChannelNames>0=I;1=II;</ECGChannelNames>\n" + i +
           "<ECGChannelGains>0=2.50;1=2.50;</ECGChannelGains>\n" + i +
           "<ECGResolution></ECGResolution>\n" + i + "<ECGGainMin></ECGGainMin>\n" + i +
           "<ECGGainMax></ECGGainMax>\n" + i + "<PaceMakerFlag>true</PaceMakerFlag>\n" + i +
           "<patientAge>42</patientAge>\n" + i + "<patientWeight></patientWeight>\n" + i +
           "<patientHeight></patientHeight>\n" + i + "<institutionName></institutionName>\n" + i +
           "<doctorName>Dr. &lt;P\xE9rez&gt; &amp; \"&#x141;ukasz\"</doctorName>\n" + i +
           "<referringDoctorName></referringDoctorName>\n" + i + "<treatment></treatment>\n" + i +
           "<indication></indication>\n" + i + "<comments></comments>\n" + i +
           "<conclusion>Ritmo sinusal.</conclusion>\n";
}

// A study element parsed from text, for the reader cases.
StudyData readStudyText(const std::string& xml, StudyData start = {}) {
    // The start record is taken by value, so the caller's copy stays unchanged and the result
    // shows which of its fields the reader left alone.
    const auto document = platform::parseXmlText(xml);
    EXPECT_TRUE(readStudyElement(document->document_element(), start));
    return start;
}

}  // namespace

TEST(StudyFile, WritesTheDocumentByteForByte) {
    TempFolder folder;
    writeStudyFile(folder.file("00000042.study"), smallStudy());
    EXPECT_EQ(readWholeFile(folder.path() / "00000042.study"),
              kDeclaration + "<holterStudy version=\"1\" id=\"42\">\n" + studyChildren("  ") +
                  "</holterStudy>\n");
}

TEST(StudyFile, RoundTripKeepsMarkupAndNonLatinCharactersAndTrimsClinicalFields) {
    TempFolder folder;
    const StudyData written = smallStudy();
    writeStudyFile(folder.file("00000042.study"), written);
    StudyData read;
    ASSERT_TRUE(readStudyFile(folder.file("00000042.study"), read));
    // Only the age and conclusion differ from what was written; every other field must come back
    // equal, the blank after the date-time included.
    StudyData expected = written;
    expected.patientAge = "42";
    expected.conclusion = "Ritmo sinusal.";
    EXPECT_EQ(read, expected);
}

TEST(StudyFile, PatientIdFollowsTheStudyNumber) {
    TempFolder folder;
    StudyData study = smallStudy();
    // The file is written with patient 7 in study 42, and reading must give 42 for both.
    study.patientId = 7;
    writeStudyFile(folder.file("x.study"), study);
    StudyData read;
    ASSERT_TRUE(readStudyFile(folder.file("x.study"), read));
    EXPECT_EQ(read.patientId, 42);
}

TEST(StudyFile, DamagedOrBadlyNumberedDocumentLeavesTheRecordUntouched) {
    TempFolder folder;
    platform::LogCapture log;
    const StudyData before = smallStudy();
    // One document is cut off inside an attribute, one is empty, and one is well formed but has an
    // id that is not a whole number.
    for (const std::string& text :
         {std::string("<holterStudy version=\"1\" id=\"4"), std::string(""),
          std::string("<holterStudy id=\"4x\"><status>NEW_STUDY</status></holterStudy>")}) {
        writeWholeFile(folder.path() / "bad.study", text);
        // A filled record is used, so a reader that cleared or partly filled it before failing
        // would be noticed.
        StudyData out = before;
        EXPECT_FALSE(readStudyFile(folder.file("bad.study"), out)) << text;
        EXPECT_EQ(out, before) << text;
    }
    StudyData out;
    EXPECT_FALSE(readStudyFile(folder.file("missing.study"), out));
    // One log record for each refusal: three bad documents and one missing file.
    EXPECT_EQ(log.records().size(), 4u);
}

TEST(StudyFile, MissingStatusIsTakenFromTheStudysFiles) {
    TempFolder folder;
    // OTHER is not one of the known status words, so it counts as no status, and the reader looks
    // at the files of the same number beside the document.
    const std::string document = "<holterStudy id=\"3\"><status>OTHER</status></holterStudy>";
    writeWholeFile(folder.path() / "00000003.study", document);
    StudyData out;
    out.status = 2;  // nothing of the previous record survives
    ASSERT_TRUE(readStudyFile(folder.file("00000003.study"), out));
    EXPECT_EQ(out.status, 0);

    // The recording is 10 bytes longer than a 4096-byte header, so it holds samples and the study
    // counts as acquired, status 1.
    writeWholeFile(folder.path() / "00000003.ecg", std::string(4096 + 10, '\0'));
    ASSERT_TRUE(readStudyFile(folder.file("00000003.study"), out));
    EXPECT_EQ(out.status, 1);

    // With beats and class files present as well, the status becomes 2, processed.
    writeWholeFile(folder.path() / "00000003.beats", "b");
    writeWholeFile(folder.path() / "00000003.class", "c");
    ASSERT_TRUE(readStudyFile(folder.file("00000003.study"), out));
    EXPECT_EQ(out.status, 2);
}

TEST(StudyElement, ReadsFieldsInAnyOrderAndAtAnyDepth) {
    // The channel count sits inside an unknown element and is still found, while the unknown
    // element named other is passed over.
    const StudyData read = readStudyText(
        "<study id=\"9\"><x><ECGChannels>3</ECGChannels></x><comments> a </comments>"
        "<status>ACQUIRED_STUDY</status><patientId>9</patientId><other>1</other></study>");
    EXPECT_EQ(read.id, 9);
    EXPECT_EQ(read.patientId, 9);
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.ECGChannels.str(), "3");
    EXPECT_EQ(read.comments.str(), " a ");  // the reader trims nothing
}

TEST(StudyElement, OddValuesReadAsTheFormatSays) {
    StudyData start;
    start.status = 1;
    start.PaceMakerFlag = true;
    const StudyData read = readStudyText(
        "<study><patientId>x1</patientId><PaceMakerFlag>True</PaceMakerFlag></study>", start);
    EXPECT_EQ(read.id, 0);
    // Text that is not a number gives 0 here instead of refusing the element.
    EXPECT_EQ(read.patientId, 0);
    EXPECT_EQ(read.status, 1);  // no status element: left as it was
    // Only the spelling matters: True with a capital reads as false, replacing the true in the
    // start record.
    EXPECT_FALSE(read.PaceMakerFlag);
}

TEST(StudyElement, LongTextsAreCutAtTheFieldWidthWithoutSplittingCharacters) {
    const std::string conclusion = std::string(2500, 'c');
    const std::string age = "ééééééééééé";  // 11 characters, 22 bytes
    const StudyData read =
        readStudyText("<study><conclusion>" + conclusion + "</conclusion><patientAge>" + age +
                      "</patientAge><ECGChannels>123456789</ECGChannels></study>");
    // The 2500 letters are cut to 1999.
    EXPECT_EQ(read.conclusion.str(), std::string(1999, 'c'));
    // Nine characters of two bytes each make 18 bytes; the cut falls between characters, never
    // leaving half of one at the end.
    EXPECT_EQ(read.patientAge.str(), "ééééééééé");
    EXPECT_EQ(read.ECGChannels.str(), "123456789");  // exactly width - 1 fits
}

// For a status with no word, the writer omits the element rather than inventing a name. The file
// reader can then work the status out from the study's files.
TEST(StudyElement, StatusOutsideTheThreeWordsIsLeftOut) {
    for (int status : {-1, 3, 5}) {
        pugi::xml_document document;
        StudyData study;
        study.status = status;
        writeStudyElement(document.append_child("study"), study);
        EXPECT_FALSE(document.child("study").child("status")) << status;
    }
    EXPECT_STREQ(studyStatusName(0), "NEW_STUDY");
    EXPECT_STREQ(studyStatusName(1), "ACQUIRED_STUDY");
}

TEST(PatientElement, WritesTrimmedFieldsInOrderAndReadsThemBack) {
    PatientData patient;
    patient.id = 5;
    patient.name = "  Ana  ";
    patient.surname = "O'Brien & <Niño>";
    patient.paceMakerModel = "\tX1\n";
    pugi::xml_document document;
    writePatientElement(document.append_child("patient"), patient);
    // The child names are joined in document order, so a moved, missing or extra element changes
    // the string. Fields left empty in the patient are listed too, while the id is not among the
    // children.
    std::string names;
    for (pugi::xml_node child : document.child("patient").children())
        names += std::string(child.name()) + " ";
    EXPECT_EQ(names,
              "name surname gender birthDate personID hospitalID socialSecurity address "
              "city state phoneNumber paceMakerModel ");

    PatientData read;
    ASSERT_TRUE(readPatientElement(document.child("patient"), read));
    EXPECT_EQ(read.id, 5);
    EXPECT_EQ(read.name.str(), "Ana");
    EXPECT_EQ(read.surname.str(), "O'Brien & <Niño>");
    EXPECT_EQ(read.paceMakerModel.str(), "X1");
}

TEST(PatientElement, BadNumberRefusesTheRecord) {
    // A patient id must be a whole number; 1.5 refuses the record before the name A can replace
    // the one already there.
    const auto document = platform::parseXmlText("<patient id=\"1.5\"><name>A</name></patient>");
    PatientData out;
    out.name = "kept";
    EXPECT_FALSE(readPatientElement(document->document_element(), out));
    EXPECT_EQ(out.name.str(), "kept");
}

TEST(TrimBlanks, StripsSpacesAndControlCharactersAtBothEnds) {
    // The blank between a and b stays, since only the ends are stripped.
    EXPECT_EQ(trimBlanks(" \t\r\n a b \x01\x1f"), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
    // In UTF-8 é is C3 A9, bytes that are negative where char is signed. A plain comparison with
    // the space would take them for control characters and strip the letter.
    EXPECT_EQ(trimBlanks("é "), "é");
}

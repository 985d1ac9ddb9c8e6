/*
 * Checks the XML header that a study writes into the first 4096 bytes of its signal file, and what
 * is read back from it. The fixture builds a study tied to a new signal file; the writer turns the
 * study into text and stores it through the signal, and the reader fills study and patient records
 * from the path alone. Some tests put hand-made text into the header area instead, to reach input
 * the writer would not produce. The size limit, the order of elements and the handling of
 * unreadable headers are pinned down exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

class SignalFileHeaderTest : public testing::Test {
protected:
    // Starts with three channels; a test that needs another number calls makeStudy() again, which
    // replaces the signal and recreates the file.
    void SetUp() override { makeStudy(3); }

    void makeStudy(int channels) {
        // The study holds a plain pointer to the signal owned by the fixture, so it is cleared
        // before the old signal is destroyed.
        study.signal = nullptr;
        signal =
            std::make_unique<TRawFileSignal<signed char>>(path.c_str(), channels, 250, 4096, 1);
        // The range set here is where the "-4.00" and "4.00" gain texts expected by the tests come
        // from.
        signal->setRange(-4.0, 4.0);
        for (int i = 0; i < channels; ++i)
            signal->getChannel(i)->setName(("Canal " + std::to_string(i + 1)).c_str());
        study.signal = signal.get();
        study.id = 12;
        study.patientId = 12;
        study.studyDateTime = "20240102030405";
        study.recordingDateTime = "20240102040506";
    }

    // The document is kept in the fixture because pugixml nodes are only handles into it; a node
    // used after its document is gone would dangle. A second call replaces the document and ends
    // the life of earlier nodes.
    pugi::xml_document& parsedHeader() {
        doc = TSignalFileHeaderReader::readDocument(path);
        EXPECT_TRUE(doc);
        return *doc;
    }

    void writeRawHeader(const std::string& text) {
        // The added 1 includes the terminating zero of the text, which the reader needs to find
        // the end of the header.
        signal->writeHeader(text.c_str(), static_cast<int>(text.size()) + 1);
    }

    TempFolder folder;
    std::string path = folder.file("00000012.ecg");
    THolterStudy study;
    // Declared after the folder and the study, so the signal is destroyed, and its file closed,
    // before the temporary folder is removed.
    std::unique_ptr<TRawFileSignal<signed char>> signal;
    std::unique_ptr<pugi::xml_document> doc;
};

TEST_F(SignalFileHeaderTest, WritesTheTreeCompactWithTerminatorAndZeroFill) {
    writeRawHeader(std::string(4000, 'x'));  // an older, longer header
    study.analysisParameters["ST/depressionLimit"] = "-0.1";
    TSignalFileHeaderWriter::store(study, *signal);

    const std::vector<unsigned char> bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), 4096u);
    const std::string text = TSignalFileHeaderWriter::build(study);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(text.size())), text);
    // Runs from the terminator to the end of the area, so any 'x' left from the longer header
    // would be found.
    for (std::size_t i = text.size(); i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << "offset " << i;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><holterFile version=\"1\" "
                         "offsetToData=\"4096\"><studyID>12</studyID><patientID>12</patientID>",
                         0),
              0u);

    const pugi::xml_node root = parsedHeader().document_element();
    const pugi::xml_node ecg = root.child("ecg");
    EXPECT_STREQ(ecg.child("gain").attribute("min").value(), "-4.00");
    EXPECT_STREQ(ecg.child("gain").attribute("max").value(), "4.00");
    EXPECT_STREQ(ecg.child("channelList").attribute("count").value(), "3");
    int id = 0;
    for (pugi::xml_node channel : ecg.child("channelList").children("channel")) {
        // The ids must count up from 0 in document order; the check after the loop makes sure that
        // three channels were really visited.
        EXPECT_EQ(channel.attribute("id").as_int(), id++);
        EXPECT_STREQ(channel.attribute("gain").value(), "4.00");
    }
    EXPECT_EQ(id, 3);
    const pugi::xml_node params = root.child("application").child("analysisParams");
    int count = 0, empty = 0;
    for (pugi::xml_node param : params.children("analysisParam")) {
        ++count;
        // Only the depression limit was set, so one of the nine parameters has a value and the
        // other eight are written with an empty one.
        empty += std::string_view(param.attribute("value").value()).empty();
    }
    EXPECT_EQ(count, 9);
    EXPECT_EQ(empty, 8);
    EXPECT_EQ(std::distance(root.child("patient").begin(), root.child("patient").end()), 15);
}

// Element names with their attributes, depth first in document order.
std::string treeOutline(pugi::xml_node node) {
    // Gives a text such as a[x,y](b c) for an element a with attributes x and y and children b and
    // c, so one comparison covers names, nesting and order.
    std::string outline = node.name();
    std::string attributes;
    for (pugi::xml_attribute attribute : node.attributes())
        attributes += (attributes.empty() ? "" : ",") + std::string(attribute.name());
    if (!attributes.empty()) outline += "[" + attributes + "]";
    std::string children;
    for (pugi::xml_node child : node.children()) {
        // Text nodes are passed over, so the outline depends on the structure and not on the
        // values.
        if (child.type() != pugi::node_element) continue;
        children += (children.empty() ? "" : " ") + treeOutline(child);
    }
    return children.empty() ? outline : outline + "(" + children + ")";
}

TEST_F(SignalFileHeaderTest, WritesEveryElementAndAttributeInTheirOrder) {
    makeStudy(2);
    const std::string expected =
        "holterFile[version,offsetToData](studyID patientID institution doctorName "
        "referringDoctorName studyDateTime recordingDateTime "
        "patient(name surname gender age weight height birthDate personID hospitalID "
        "socialSecurity address city state phoneNumber paceMakerModel) "
        "ecg(sampleFormat channels samplingRate resolution gain[min,max] "
        "channelList[count](channel[id,name,gain] channel[id,name,gain])) "
        "application[name](device(device_type version sampling_rate channel_count "
        "bits_per_sample resolution rf gain serial_number model battery_factor battery_load "
        "recording_length) analysisParams(" +
        [] {
            std::string params;
            // The nine parameter elements look alike in the outline; their names are compared
            // separately further down.
            for (int i = 0; i < 9; ++i)
                params += std::string(i ? " " : "") + "analysisParam[name,value]";
            return params;
        }() +
        ")))";
    const auto doc = platform::parseXmlText(TSignalFileHeaderWriter::build(study));
    EXPECT_EQ(treeOutline(doc->document_element()), expected);

    std::string names;
    const pugi::xml_node params =
        doc->document_element().child("application").child("analysisParams");
    for (pugi::xml_node param : params.children())
        names += std::string(param.attribute("name").value()) + " ";
    EXPECT_EQ(names,
              "arrhythmia/tachycardiaBPMLimit arrhythmia/bradycardiaBPMLimit "
              "arrhythmia/pauseInterval ST/depressionLimit ST/elevationLimit HRV/awakeStartTime "
              "HRV/awakeEndTime HRV/asleepStartTime HRV/asleepEndTime ");
    EXPECT_STREQ(doc->document_element().attribute("offsetToData").value(), "4096");
    EXPECT_STREQ(doc->document_element().child("application").attribute("name").value(),
                 "Reridavo Zuvoru");
    EXPECT_EQ(doc->document_element().child("ecg").child("sampleFormat").text().as_string(),
              std::string("signed char"));
}

TEST_F(SignalFileHeaderTest, FillsTheMapsAndTrimsMapTextsButNotChannelNames) {
    // Spaces and the tab around the name are removed, and the accented letter is written as the
    // single byte 0xE9, as the ISO-8859-1 declaration demands.
    study.studyData["doctorName"] = "  Dr. Pérez \t";
    signal->getChannel(0)->setName(" V1 ");
    const std::string text = TSignalFileHeaderWriter::build(study);
    EXPECT_NE(text.find("<doctorName>Dr. P\xe9rez</doctorName>"), std::string::npos);
    EXPECT_NE(text.find("name=\" V1 \""), std::string::npos);
    // build() also changes the study it is given: missing map entries are added, which is why all
    // 13 device properties and 9 parameters exist although none was set here.
    EXPECT_EQ(study.deviceProperties.size(), 13u);
    EXPECT_EQ(study.analysisParameters.size(), 9u);
    EXPECT_TRUE(study.studyData.count("patient/paceMakerModel"));
}

TEST_F(SignalFileHeaderTest, RefusesAHeaderThatWouldNotFitAndKeepsTheOldOne) {
    TSignalFileHeaderWriter::store(study, *signal);
    const std::vector<unsigned char> before = readFileBytes(path);
    // As 3000 plain characters this is under the limit, but each becomes &amp; and takes 15000
    // bytes in all, so the size must be measured on the finished text.
    study.deviceProperties["model"] = std::string(3000, '&');  // five bytes each once escaped
    EXPECT_THROW(TSignalFileHeaderWriter::store(study, *signal), EHolterError);
    // The check has to come before the write, so a refused header leaves the previous one whole.
    EXPECT_EQ(readFileBytes(path), before);
}

TEST_F(SignalFileHeaderTest, AcceptsExactly4095BytesAndRefusesOneMore) {
    // 4095 bytes plus the terminator fill the 4096-byte area exactly; one more would leave no room
    // for the terminator.
    EXPECT_NO_THROW(TSignalFileHeaderWriter::checkFits(std::string(4095, 'a')));
    EXPECT_THROW(TSignalFileHeaderWriter::checkFits(std::string(4096, 'a')), EHolterError);
}

TEST_F(SignalFileHeaderTest, RoundTripsTheStudyAndPatientRecords) {
    study.studyData["patient/name"] = "José";
    study.studyData["patient/age"] = "54";
    study.studyData["institutionName"] = "Clínica";
    TSignalFileHeaderWriter::store(study, *signal);

    StudyData record;
    // These three fields are set beforehand to show what reading replaces: status and
    // PaceMakerFlag keep their values because the header does not supply them, while the
    // conclusion is emptied.
    record.status = 2;
    record.PaceMakerFlag = true;
    record.conclusion = "old";
    PatientData patient;
    ASSERT_TRUE(TSignalFileHeaderReader::readStudyAndPatient(path, record, patient));
    EXPECT_EQ(record.id, 12);
    EXPECT_EQ(record.patientId, 12);
    EXPECT_EQ(record.status, 2);
    EXPECT_TRUE(record.PaceMakerFlag);
    EXPECT_EQ(record.conclusion.str(), "");
    EXPECT_EQ(record.studyDateTime.str(), "20240102030405");
    EXPECT_EQ(record.ECGSampleFormat.str(), "signed char");
    EXPECT_EQ(record.ECGChannels.str(), "3");
    EXPECT_EQ(record.ECGSamplingRate.str(), "250");
    // Channel texts are packed as index=text; pairs, with a semicolon after the last one too.
    EXPECT_EQ(record.ECGChannelNames.str(), "0=Canal 1;1=Canal 2;2=Canal 3;");
    EXPECT_EQ(record.ECGChannelGains.str(), "0=4.00;1=4.00;2=4.00;");
    EXPECT_EQ(record.ECGGainMin.str(), "-4.00");
    EXPECT_EQ(record.patientAge.str(), "54");
    EXPECT_EQ(record.institutionName.str(), "Clínica");
    EXPECT_EQ(patient.id, 12);
    EXPECT_EQ(patient.name.str(), "José");

    // A fresh record, so the name and id can only come from readPatient().
    PatientData fromStudyNumber;
    ASSERT_TRUE(TSignalFileHeaderReader::readPatient(path, fromStudyNumber));
    EXPECT_EQ(fromStudyNumber.name.str(), "José");
    EXPECT_EQ(fromStudyNumber.id, 12);
}

TEST_F(SignalFileHeaderTest, ChannelItemsOutsideTheChannelsAreLeftOut) {
    // With two channels, only the ids "0" and "1" count: "02" is not in that form, 7 is too high
    // and "z" is no number.
    writeRawHeader(
        "<holterFile><patientID>x</patientID><patient/><ecg><channels>2</channels><channelList>"
        "<channel id='02' name='a'/><channel id='1' name='b'/><channel id='7' name='c' gain='1'/>"
        "<channel id='z' name='d' gain='1'/><channel id='0' name='e' gain='2.00'/>"
        "</channelList></ecg><deep><studyID>9</studyID></deep></holterFile>");
    StudyData record;
    PatientData patient;
    ASSERT_TRUE(TSignalFileHeaderReader::readStudyAndPatient(path, record, patient));
    // The pairs follow the order of the elements, not of the ids. Channel 1 has no gain attribute,
    // so it appears among the names but not among the gains.
    EXPECT_EQ(record.ECGChannelNames.str(), "1=b;0=e;");
    EXPECT_EQ(record.ECGChannelGains.str(), "0=2.00;");
    // The studyID sits inside another element, so it is found at any depth.
    EXPECT_EQ(record.id, 9);
    // A patientID that is not a number reads as 0 and does not make the header unreadable.
    EXPECT_EQ(record.patientId, 0);
}

TEST_F(SignalFileHeaderTest, UnreadableHeadersLeaveTheRecordsUntouched) {
    StudyData record;
    record.doctorName = "kept";
    PatientData patient;
    patient.name = "kept";
    // Copies to compare with after all the failed reads: a reader that filled fields before
    // finding the error would change them.
    const StudyData studyBefore = record;
    const PatientData patientBefore = patient;

    writeRawHeader("<holterFile><studyID>5</studyID><ecg>");  // cut in the middle
    EXPECT_FALSE(TSignalFileHeaderReader::readStudyAndPatient(path, record, patient));
    EXPECT_FALSE(TSignalFileHeaderReader::readPatient(path, patient));

    // The whole area is filled, so there is no zero byte to end the text and the header is
    // refused.
    signal->writeHeader(std::string(4096, 'x').data(), 4096);  // no terminator
    EXPECT_FALSE(TSignalFileHeaderReader::readStudyAndPatient(path, record, patient));

    // Well-formed XML is not enough: without a patient section both reads fail, and the studyID of
    // 5 must not reach the record.
    writeRawHeader("<holterFile><studyID>5</studyID><ecg/></holterFile>");  // no patient section
    EXPECT_FALSE(TSignalFileHeaderReader::readStudyAndPatient(path, record, patient));
    EXPECT_FALSE(TSignalFileHeaderReader::readPatient(path, patient));

    // 100 bytes cannot hold a whole header area; this and the missing file give false, not an
    // exception.
    writeFileBytes(folder.file("short.ecg"), std::vector<unsigned char>(100, 0));
    EXPECT_FALSE(TSignalFileHeaderReader::readPatient(folder.file("short.ecg"), patient));
    EXPECT_FALSE(TSignalFileHeaderReader::readPatient(folder.file("missing.ecg"), patient));
    EXPECT_EQ(record, studyBefore);
    EXPECT_EQ(patient, patientBefore);
}

// Needs no fixture, since the format is checked on the texts of a record; "f.ecg" is just a name
// passed along and no such file is created.
TEST(SignalFileHeaderCheck, RefusesChannelCountsAndRatesThatDescribeNoSignal) {
    struct Case {
        const char* channels;
        const char* rate;
        bool valid;
    };
    // One and four channels are the accepted ends, with 0 and 5 just outside. The rate must be a
    // positive number, so zero, a negative value and plain letters are refused, as is an empty
    // channel count.
    const Case cases[] = {{"1", "100", true},   {"4", "250", true}, {"0", "250", false},
                          {"5", "250", false},  {"", "250", false}, {"3", "0", false},
                          {"3", "-250", false}, {"3", "abc", false}};
    for (const Case& c : cases) {
        StudyData record;
        record.ECGChannels = c.channels;
        record.ECGSamplingRate = c.rate;
        if (c.valid)
            EXPECT_NO_THROW(TSignalFileHeaderReader::checkFormat(record, "f.ecg")) << c.channels;
        else
            EXPECT_THROW(TSignalFileHeaderReader::checkFormat(record, "f.ecg"), EHolterError)
                << c.channels << " " << c.rate;
    }
}

}  // namespace

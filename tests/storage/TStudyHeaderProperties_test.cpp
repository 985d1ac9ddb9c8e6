/*
 * Checks what a study takes from the XML text at the start of its signal file. Each test writes
 * such a file to a temporary folder and runs TStudyHeaderProperties::read, which fills the study's
 * deviceProperties and analysisParameters and sets the marker value on its signal. The study's
 * status and signal pointer are set before the call, because the status decides whether the header
 * is read and the marker goes to the signal. Usable headers, unusable ones and the version rule
 * behind the marker are covered in turn.
 */
#include "storage/TStudyHeaderProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/THolterStudy.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TempFolder.h"

namespace {

// A signal file holding `text` as its header: the text, a zero byte, zero
// fill to 4096 bytes, then a few samples.
std::string signalFile(const TempFolder& folder, const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    // The text must be shorter than 4096 bytes, or no zero byte would end it inside the header
    // area.
    bytes.resize(4096 + 30, 0);
    const std::string path = folder.file("00000001.ecg");
    writeFileBytes(path, bytes);
    return path;
}

// Holds all thirteen properties. The spaces around 4.1 are deliberate: they must survive in the
// stored text and still not disturb the number behind the marker.
const std::string kDevice =
    "<device><device_type>H3</device_type><version> 4.1 </version><sampling_rate>250"
    "</sampling_rate><channel_count>3</channel_count><bits_per_sample>8</bits_per_sample>"
    "<resolution>8</resolution><rf>1</rf><gain>2</gain><serial_number>S-7</serial_number>"
    "<model>Rv</model><battery_factor>1.2</battery_factor><battery_load>80</battery_load>"
    "<recording_length>24</recording_length></device>";

// Inserts its argument as it stands, so the caller supplies the application element, or leaves it
// out to build an unusable header.
std::string studyHeader(const std::string& application) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><holterFile><studyID>1</studyID>" +
           application + "</holterFile>";
}

class HeaderPropertiesTest : public ::testing::Test {
protected:
    THolterStudy& open(const std::string& text, int status = THolterStudy::ACQUIRED_STUDY) {
        study.status = status;
        study.signal = &signal;
        TStudyHeaderProperties::read(study, signalFile(folder, text));
        return study;
    }

    TempFolder folder;
    // Declared before the study that points to it, so it is destroyed after that study.
    MemorySignal signal{250, 3};
    THolterStudy study;
};

TEST_F(HeaderPropertiesTest, ReadsTheThirteenPropertiesAndEveryParameter) {
    // Each entry tests one rule: a repeated name keeps its last value (3.0, not 2.0), the
    // element's own name does not matter, entities are decoded, an entry without a name is
    // dropped, and one without a value is stored empty. Six entries thus give four parameters.
    open(studyHeader(
        "<application name=\"x\">" + kDevice +
        "<analysisParams><analysisParam name=\"arrhythmia/pauseInterval\" value=\"2.0\"/>"
        "<analysisParam name=\"ST/depressionLimit\" value=\"0.1\"/>"
        "<other name=\"own/parameter\" value=\"a &amp; b\"/>"
        "<analysisParam name=\"arrhythmia/pauseInterval\" value=\"3.0\"/>"
        "<analysisParam value=\"no name\"/><analysisParam name=\"empty\"/>"
        "</analysisParams></application>"));

    EXPECT_EQ(study.deviceProperties.size(), 13u);
    EXPECT_EQ(study.deviceProperties.at("version"), " 4.1 ") << "stored as written";
    EXPECT_EQ(study.deviceProperties.at("serial_number"), "S-7");
    EXPECT_EQ(study.signal->getMarkerValue(), -128);
    const THolterStudy::TextMap expected = {{"arrhythmia/pauseInterval", "3.0"},
                                            {"ST/depressionLimit", "0.1"},
                                            {"own/parameter", "a & b"},
                                            {"empty", ""}};
    EXPECT_EQ(study.analysisParameters, expected);
}

TEST_F(HeaderPropertiesTest, FindsPropertiesAtAnyDepthAndTakesTheFirst) {
    // The root's name is free and a property may sit deeper inside the device. The nested 4 comes
    // first in document order and wins over the 2, unlike repeated parameters, where the last one
    // counts.
    open(
        "<?xml version=\"1.0\"?><otherRoot><application><device><group><version>4</version>"
        "</group><version>2</version></device></application></otherRoot>");
    EXPECT_EQ(study.deviceProperties.at("version"), "4");
    EXPECT_EQ(study.deviceProperties.at("model"), "") << "a missing property is stored empty";
    EXPECT_EQ(study.deviceProperties.size(), 13u);
    EXPECT_TRUE(study.analysisParameters.empty());
    EXPECT_EQ(study.signal->getMarkerValue(), -128);
}

// Headers the step cannot use: the study still opens, with only an empty
// "version" and the marker of older recorders.
class UnusableHeaderTest : public HeaderPropertiesTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(UnusableHeaderTest, LeavesOnlyAnEmptyVersionAndTheOldMarker) {
    open(GetParam());
    const THolterStudy::TextMap onlyVersion = {{"version", ""}};
    EXPECT_EQ(study.deviceProperties, onlyVersion);
    EXPECT_TRUE(study.analysisParameters.empty());
    EXPECT_EQ(study.signal->getMarkerValue(), -8192);
}

// In order: no text, XML cut short, a device outside any application, an application without a
// device, and a device one level too deep. The device must be a direct child of the application;
// without it the map gets one entry, not thirteen empty ones.
INSTANTIATE_TEST_SUITE_P(
    Headers, UnusableHeaderTest,
    ::testing::Values(std::string(), std::string("<holterFile><application>"), studyHeader(kDevice),
                      studyHeader("<application></application>"),
                      studyHeader("<application><group>" + kDevice + "</group></application>")));

TEST_F(HeaderPropertiesTest, ANewStudysHeaderIsNotRead) {
    // The same header would be usable for an acquired study, so only the status makes the
    // difference here.
    open(studyHeader("<application>" + kDevice + "</application>"), THolterStudy::NEW_STUDY);
    const THolterStudy::TextMap onlyVersion = {{"version", ""}};
    EXPECT_EQ(study.deviceProperties, onlyVersion);
    EXPECT_EQ(study.signal->getMarkerValue(), -8192);
}

TEST_F(HeaderPropertiesTest, MarkerFollowsTheRecorderVersion) {
    // The number must be above 3 for -128: 3.01 passes, while 3 and 3.0 do not. Text that does not
    // start with a number, or is empty, counts as an old recorder. The -128 case runs first, so
    // the next one also shows that the marker is set back.
    for (const auto& [version, marker] : std::vector<std::pair<std::string, int>>{
             {"3.01", -128}, {"3", -8192}, {"3.0", -8192}, {"V4", -8192}, {"", -8192}}) {
        // The study is shared by all rounds, so the previous round's properties are removed first.
        study.deviceProperties.clear();
        open(studyHeader("<application><device><version>" + version +
                         "</version></device></application>"));
        EXPECT_EQ(study.signal->getMarkerValue(), marker) << version;
    }
}

TEST_F(HeaderPropertiesTest, AHeaderAreaWithoutTerminatorIsUnusable) {
    study.status = THolterStudy::PROCESSED_STUDY;
    study.signal = &signal;
    std::string text = studyHeader("<application>" + kDevice + "</application>");
    // Padding with spaces leaves well-formed XML but no zero byte in the file, so the missing
    // terminator is the only reason to reject it. The file is written directly because signalFile
    // would add zero fill.
    text.resize(4096, ' ');
    const std::string path = folder.file("00000001.ecg");
    writeFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    TStudyHeaderProperties::read(study, path);
    EXPECT_EQ(study.deviceProperties.size(), 1u);
}

}  // namespace

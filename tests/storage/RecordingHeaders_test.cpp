/*
 * Checks how recording headers are read in two formats: XML text padded to 4096 bytes, and an
 * older block of fixed-width fields. The XML tests write a small file, then pass it to the full
 * read, which throws on a bad header, or to the listing, which returns no value for a file of
 * another kind. The older format is tested in memory, from a byte array filled field by field.
 * Both formats give date-times as fourteen digits, which one shared check accepts or refuses.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "platform/Errors.h"
#include "storage/TLegacyRecordingHeader.h"
#include "storage/TRecordingHeaderImport.h"
#include "tests/support/TempFolder.h"

namespace {

// A current-format file: the header text, NULs up to 4096 bytes, samples.
std::filesystem::path writeEcg(const TempFolder& folder, const std::string& header) {
    // The name is fixed, so a second call on the same folder replaces the earlier file.
    const auto path = folder.path() / "r.ecg";
    std::string bytes = header;
    // The 300 zero bytes after the header are 100 samples for each of three 8-bit channels. The
    // header text must stay within 4096 bytes, or it would run into the samples.
    bytes.resize(4096 + 300, '\0');
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string header(const std::string& ecg, const std::string& rest = "") {
    return "<holterFile version=\"1\">" + rest + "<ecg>" + ecg + "</ecg></holterFile>";
}

const std::string kGoodEcg =
    "<sampleFormat>signed char</sampleFormat><channels>3</channels>"
    "<samplingRate>250</samplingRate><resolution>8</resolution>"
    "<gain min=\"-4.00\" max=\"4.00\"/><channelList count=\"3\"><channel id=\"0\" name=\"I\"/>"
    "<channel id=\"1\" name=\"II\"/><channel id=\"2\" name=\"III\"/></channelList>";

TEST(RecordingHeaderImport, ReadsRecordsUnderBothNames) {
    TempFolder folder;
    const auto path =
        writeEcg(folder, header(kGoodEcg,
                                "<institution>Clínica</institution><treatment>reposo</treatment>"
                                "<patient><name>" +
                                    std::string(60, 'a') +
                                    "</name><surname>Pérez</surname><age>40</age><gender>F</gender>"
                                    "<gender>M</gender></patient>"
                                    "<application><device><model>R3</model><date>x</date>"
                                    "<serial_number>S1</serial_number></device></application>"));
    const auto read = TRecordingHeaderImport::read(path);
    EXPECT_EQ(read.channels, 3);
    EXPECT_EQ(read.samplingRate, 250);
    // Each channel is written as id=name followed by a comma, the last one included.
    EXPECT_EQ(read.study.ECGChannelNames.str(), "0=I,1=II,2=III,");
    EXPECT_EQ(read.study.ECGGainMin.str(), "-4.00");
    EXPECT_EQ(read.study.institutionName.str(), "Clínica");
    EXPECT_EQ(read.study.treatment.str(), "reposo");
    EXPECT_EQ(read.study.patientAge.str(), "40");
    // The 60 letters written are cut to 49 in the patient record.
    EXPECT_EQ(read.patient.name.str(), std::string(49, 'a'));
    EXPECT_EQ(read.patient.surname.str(), "Pérez");
    // Of the two gender elements, F then M, the later one wins.
    EXPECT_EQ(read.patient.gender.str(), "M");
    // The device element has three children, but only two become properties.
    EXPECT_EQ(read.deviceProperties.size(), 2u);
    EXPECT_EQ(read.deviceProperties.at("model"), "R3");
    const auto listed = TRecordingHeaderImport::list(path);
    ASSERT_TRUE(listed.has_value());
    // The listing joins name and surname with a space and keeps all 60 letters, unlike the patient
    // record above.
    std::string expected(60, 'a');
    expected.append(" Pérez");
    EXPECT_EQ(listed->patient, expected);
}

TEST(RecordingHeaderImport, RefusesHeadersThatDescribeNoSignal) {
    // In order: no channels, too many channels, no sampling rate, a rate too high, a resolution
    // too high, and XML that is never closed.
    const std::string bad[] = {
        header("<channels>0</channels><samplingRate>250</samplingRate><resolution>8</resolution>"),
        header("<channels>5</channels><samplingRate>250</samplingRate><resolution>8</resolution>"),
        header("<channels>3</channels><resolution>8</resolution>"),
        header(
            "<channels>3</channels><samplingRate>20000</samplingRate><resolution>8</resolution>"),
        header("<channels>3</channels><samplingRate>250</samplingRate><resolution>17</resolution>"),
        "<holterFile><ecg>",
    };
    TempFolder folder;
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        const auto path = writeEcg(folder, text);
        // A try block is used so that the message can be compared too; reaching the line after the
        // read means the header was accepted.
        try {
            TRecordingHeaderImport::read(path);
            ADD_FAILURE() << "accepted";
        } catch (const EHolterError& error) {
            EXPECT_STREQ(error.what(), "Los datos del estudio seleccionado no son válidos");
        }
    }
    EXPECT_THROW(TRecordingHeaderImport::read(folder.path() / "none.ecg"), EHolterError);
    const auto path = writeEcg(folder, header("<channels>1</channels><samplingRate>1</samplingRate>"
                                              "<resolution>8</resolution><channelList>"
                                              "<channel id=\"x\" name=\"I\"/></channelList>"));
    // The channel count, rate and resolution are present here, and the channel id is not a number.
    // The message then quotes the text that could not be converted.
    try {
        TRecordingHeaderImport::read(path);
        ADD_FAILURE() << "accepted";
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "'x' is not a valid integer value");
    }
}

TEST(RecordingHeaderImport, ListsOnlyHolterFiles) {
    TempFolder folder;
    EXPECT_FALSE(TRecordingHeaderImport::list(writeEcg(folder, "<holterStudy/>")).has_value());
    EXPECT_FALSE(TRecordingHeaderImport::list(writeEcg(folder, "plain text")).has_value());
    // A holterFile root is enough for the listing, even with no ecg element.
    const auto surnameOnly = TRecordingHeaderImport::list(
        writeEcg(folder, "<holterFile><patient><surname>Pérez</surname></patient></holterFile>"));
    ASSERT_TRUE(surnameOnly.has_value());
    // The joining space stays when the name is missing, so the text starts with a blank.
    EXPECT_EQ(surnameOnly->patient, " Pérez");
    EXPECT_EQ(surnameOnly->recordingDateTime, "");
}

TEST(RecordingHeaderImport, DateTimesAreRealDatesAndTimes) {
    EXPECT_TRUE(TRecordingHeaderImport::isValidDateTime("20150314093005"));
    EXPECT_TRUE(TRecordingHeaderImport::isValidDateTime("20240229000000"));
    // In order: empty, month 13, 30 February, 29 February in a common year, hour 24, minute 60,
    // and a text of only ten digits.
    for (const char* bad : {"", "20151314093005", "20150230093005", "20230229000000",
                            "20150314243005", "20150314096005", "2015031409"})
        EXPECT_FALSE(TRecordingHeaderImport::isValidDateTime(bad)) << bad;
}

TEST(LegacyRecordingHeader, FieldsDatesAndListing) {
    std::array<std::uint8_t, TLegacyRecordingHeader::kSize> raw{};
    // With no zero bytes in the block, a field that put has not written has no terminator.
    raw.fill('x');
    // Writes the text at the field's offset and ends it with a zero byte. Nothing checks the
    // length, so text and terminator must fit the field.
    const auto put = [&raw](TLegacyRecordingHeader::FieldIndex index, const std::string& text) {
        std::copy(text.begin(), text.end(),
                  raw.begin() + static_cast<long>(TLegacyRecordingHeader::offsetOf(index)));
        raw[TLegacyRecordingHeader::offsetOf(index) + text.size()] = 0;
    };
    put(TLegacyRecordingHeader::date, "05-03-2015");
    put(TLegacyRecordingHeader::time, "09:30");
    // F3 is ó in Latin-1; the listing is expected to trim the blanks and give the letter in UTF-8.
    put(TLegacyRecordingHeader::name, " \tG\xF3mez  ");
    const TLegacyRecordingHeader header(raw);
    // The stored date is day first, so 05-03-2015 becomes 20150305, and 09:30 gains 00 seconds.
    EXPECT_EQ(header.recordingDateTime(), "20150305093000");
    EXPECT_EQ(header.listedDateTime(), "05-03-2015 09:30");
    EXPECT_EQ(header.listedPatient(), "Gómez");
    // Without a terminator, reading stops at the field's width of 10 bytes.
    EXPECT_EQ(header.field(TLegacyRecordingHeader::gender), std::string(10, 'x'));
    EXPECT_EQ(TLegacyRecordingHeader::offsetOf(TLegacyRecordingHeader::doctor), 202u);
    // Day and month without leading zeros must not turn into a date-time that passes as valid. A
    // new header is built from the changed bytes.
    put(TLegacyRecordingHeader::date, "5-3-2015");
    EXPECT_FALSE(
        TRecordingHeaderImport::isValidDateTime(TLegacyRecordingHeader(raw).recordingDateTime()));
}

}  // namespace

/*
 * Drives the USB recorder device against a simulated recorder that logs each driver call and keeps
 * its own clock. Opening, header parsing, event download and erasing are checked both by their
 * results and by the exact command sequence in the log. Most tests set up the recorder's answers
 * first, connect, then clear the log or change the behaviour, because connecting already writes
 * commands and reads the header. Times are compared on the recorder's clock.
 */
#include "devices/TUSBHolterDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/TSimulatedDriver.h"
#include "devices/UsbProtocol.h"
#include "devices/support/SimulatedLink.h"
#include "platform/Errors.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

const char* const kOpenFailure =
    "No se pudo abrir el dispositivo USB (verifique que se encuentre conectado)";
const char* const kBadConfiguration =
    "Los datos de configuración del dispositivo conectado no son válidos.Por favor, póngase en "
    "contacto con "
    "el servicio técnico.";

// Builds a raw answer of exactly the given length: a shorter length cuts the encoded header, a
// longer one pads it with spaces. Length 0 gives an empty answer.
std::vector<std::uint8_t> headerAnswer(const std::map<std::string, std::string>& fields,
                                       std::size_t length) {
    const auto header = usb_protocol::encodeHeader(fields);
    std::vector<std::uint8_t> answer(length, ' ');
    std::copy_n(header.begin(), std::min(length, header.size()), answer.begin());
    return answer;
}

// Passes every call to the simulated recorder, but reports nothing written for
// one of the erase commands although the recorder received it.
class UnconfirmedEraseWrite : public TSimulatedDriver {
public:
    UnconfirmedEraseWrite(TSimulatedRecorder& recorder, int unconfirmed)
        : TSimulatedDriver(recorder), unconfirmed(unconfirmed) {}

    FtStatus write(std::span<const std::uint8_t> bytes, std::size_t& written) override {
        const FtStatus status = TSimulatedDriver::write(bytes, written);
        // The counter rises only for a one-byte erase command, since the && chain stops earlier
        // for other writes. It is incremented before the comparison, so the first erase is number
        // 1 and an unconfirmed value of 0 matches none. The status stays as the simulated driver
        // gave it; only the byte count is changed.
        if (bytes.size() == 1 && bytes[0] == usb_protocol::kErase && ++eraseWrites == unconfirmed)
            written = 0;
        return status;
    }

private:
    int unconfirmed;
    int eraseWrites = 0;
};

}  // namespace

TEST(TUSBHolterDeviceOpen, OpensSetsTimeoutsStopsPurgesAndAsksForTheHeader) {
    TSimulatedRecorder recorder;
    auto device = connect(recorder);
    EXPECT_THAT(recorder.log(),
                ElementsAre("Open 0", "SetTimeouts 5000 5000", "Write 02", "Sleep 500", "Purge 2",
                            "Purge 1", "Write 04", "Read 528 -> 528"));
    // Destroying the device closes the driver, which makes Close the last log entry.
    device.reset();
    EXPECT_EQ(recorder.log().back(), "Close");
}

TEST(TUSBHolterDeviceOpen, MissingRecorderIsReported) {
    TSimulatedRecorder recorder;
    recorder.setPresent(false);
    try {
        connect(recorder);
        FAIL() << "no error";
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), kOpenFailure);
    }
}

TEST(TUSBHolterDeviceHeader, KnownHeaderGivesRateRangeAndParameters) {
    TSimulatedRecorder recorder;
    recorder.setHeader(headerFields("02", "250", "2.5"));
    const auto device = connect(recorder);
    const SourceParameters format = device->getParameters();
    EXPECT_EQ(format.samplingRate, 250);
    EXPECT_EQ(format.channels, 3);
    // The single gain field sets both limits: a gain of 2.5 gives the range -2.5 to 2.5.
    EXPECT_DOUBLE_EQ(format.minValue, -2.5);
    EXPECT_DOUBLE_EQ(format.maxValue, 2.5);
    EXPECT_EQ(device->getParameter("device_type"), "usb");
    EXPECT_EQ(device->getParameter("serial_number"), "SN0042");
    EXPECT_EQ(device->getParameter("version"), "02");
    EXPECT_EQ(device->getParameter("battery_load"), "");
    EXPECT_EQ(device->getParameter("recording_length"), "");
    EXPECT_EQ(device->getEventTableSize(), 3960);
    EXPECT_EQ(TUSBHolterDevice::getBlockSize(), 528);
}

// Rate and gain fall back to 100 and 4.0 when the header kind is not a known one, the gain is zero
// or blank, or the answer is too short. The text parameters are separate from that: an unchecked
// kind still gives its version, while an answer of 127 bytes, one below the header size, gives
// none. The channel count stays 3 even when the header says 2.
TEST(TUSBHolterDeviceHeader, FormatFollowsTheHeaderKindAndItsFields) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> fields;
        std::size_t answerLength;
        int rate;
        double gain;
        // True when the header text was taken over, seen by a version that is not empty.
        bool parsed;
    };
    auto twoChannels = headerFields("01", "100", "1.5");
    twoChannels["channel_count"] = "2";
    const Case cases[] = {
        {"02 at 100 is not checked", headerFields("02", "100", "2.5"), 528, 100, 4.0, true},
        {"01 at 250 is not checked", headerFields("01", "250", "2.5"), 528, 100, 4.0, true},
        {"zero gain", headerFields("01", "100", "0000"), 528, 100, 4.0, true},
        {"blank gain", headerFields("01", "100", "    "), 528, 100, 4.0, true},
        {"channel count ignored", twoChannels, 528, 100, 1.5, true},
        {"128 bytes are enough", headerFields("02", "250", "3"), 128, 250, 3.0, true},
        {"127 bytes leave the defaults", headerFields("02", "250", "3"), 127, 100, 4.0, false},
        {"no answer", headerFields("02", "250", "3"), 0, 100, 4.0, false},
    };
    for (const Case& c : cases) {
        TSimulatedRecorder recorder;
        recorder.setHeaderAnswer(headerAnswer(c.fields, c.answerLength));
        const auto device = connect(recorder);
        const SourceParameters format = device->getParameters();
        EXPECT_EQ(format.channels, 3) << c.name;
        EXPECT_EQ(format.samplingRate, c.rate) << c.name;
        EXPECT_DOUBLE_EQ(format.maxValue, c.gain) << c.name;
        EXPECT_DOUBLE_EQ(format.minValue, -c.gain) << c.name;
        EXPECT_EQ(device->getParameter("version").empty(), !c.parsed) << c.name;
        EXPECT_EQ(device->getParameter("device_type"), "usb") << c.name;
    }
}

TEST(TUSBHolterDeviceHeader, WrongChecksumOfAKnownKindClosesAndFails) {
    // One value is a number that does not match the sum, the other is not a number at all; both
    // must end in the same error.
    for (const char* checksum : {"1", "abc"}) {
        TSimulatedRecorder recorder;
        auto fields = headerFields("02", "250", "2.5");
        fields["checksum"] = checksum;
        recorder.setHeader(fields);
        try {
            connect(recorder);
            FAIL() << checksum;
        } catch (const EHolterError& error) {
            EXPECT_STREQ(error.what(), kBadConfiguration);
        }
        // The exception leaves the caller without a device to close, so the driver has to be
        // closed on the way out, and exactly once.
        EXPECT_EQ(std::count(recorder.log().begin(), recorder.log().end(), "Close"), 1) << checksum;
    }
}

TEST(TUSBHolterDeviceHeader, WrongChecksumOfAnUnknownKindIsNotLookedAt) {
    TSimulatedRecorder recorder;
    auto fields = headerFields("03", "250", "2.5");
    fields["checksum"] = "1";
    recorder.setHeader(fields);
    // Version 03 is not a checked kind, so connecting succeeds and the rate stays at the default
    // 100 although the header says 250.
    EXPECT_EQ(connect(recorder)->getParameters().samplingRate, 100);
}

class TUSBHolterDeviceEvents : public testing::Test {
protected:
    // Connects with the given header and event answer, then downloads the marks. The caller gets
    // the raw return value in count and the times cut to that many entries. The device is
    // destroyed on return, so the log seen by the test ends with Close.
    std::vector<double> download(const std::string& version, const std::string& rate,
                                 const std::vector<std::uint8_t>& answer, int& count) {
        recorder.setHeader(headerFields(version, rate, "4"));
        recorder.setEventAnswer(answer);
        auto device = connect(recorder);
        std::vector<double> times(device->getEventTableSize());
        recorder.clearLog();
        count = device->readEventMarks(times);
        // A failed download returns -1, which would turn into a huge size if passed to resize
        // unchanged.
        times.resize(std::max(count, 0));
        return times;
    }

    TSimulatedRecorder recorder;
};

TEST_F(TUSBHolterDeviceEvents, SixteenBitMarksAt100Hz) {
    int count = 0;
    const auto times = download("01", "100", usb_protocol::encodeEventTable({100, 5}, 100), count);
    EXPECT_EQ(count, 2);
    // A mark counts 528-byte blocks, and 100 Hz with 3 channels of one byte uses 300 bytes per
    // second: 100 * 528 / 300 = 176.0 and 5 * 528 / 300 = 8.8.
    EXPECT_THAT(times, ElementsAre(176.0, 8.8));
    EXPECT_THAT(recorder.log(), ElementsAre("Write 02", "Sleep 500", "Purge 2", "Purge 1",
                                            "Write 05", "Read 528 -> 528", "Close"));
}

TEST_F(TUSBHolterDeviceEvents, ThirtyBlocksOf32BitMarksAbove100Hz) {
    // A 528-byte block holds 132 four-byte marks, so 140 marks spill 8 into the second block.
    std::vector<std::uint32_t> marks(140, 1000);
    // The highest value that is not an empty slot. It does not fit a signed 32-bit integer, so a
    // signed conversion would show up as a wrong time.
    marks.back() = 0xFFFFFFFEu;
    int count = 0;
    const auto times = download("02", "250", usb_protocol::encodeEventTable(marks, 250), count);
    ASSERT_EQ(count, 140);
    EXPECT_DOUBLE_EQ(times[0], 704.0);
    EXPECT_DOUBLE_EQ(times[139], 4294967294.0 * 528.0 / 750.0);
    // The whole table of 30 blocks is read although only the first two carry marks.
    EXPECT_EQ(std::count(recorder.log().begin(), recorder.log().end(), "Read 528 -> 528"), 30);
}

TEST_F(TUSBHolterDeviceEvents, EmptyTableGivesNoTimesNotAFailure) {
    // Starts at a value that is neither 0 nor the failure result -1, so the 0 checked below must
    // come from the download.
    int count = -2;
    download("02", "250", usb_protocol::encodeEventTable({}, 250), count);
    EXPECT_EQ(count, 0);
}

TEST_F(TUSBHolterDeviceEvents, ShortFirstBlockFailsShortLaterBlockEndsTheDownload) {
    std::vector<std::uint32_t> marks(200, 50);
    auto table = usb_protocol::encodeEventTable(marks, 250);
    int count = 0;
    // Leaves one full block of 132 marks and 100 bytes of the second. The 25 marks in those 100
    // bytes are dropped with the incomplete block, so the count is 132.
    table.resize(528 + 100);
    download("02", "250", table, count);
    EXPECT_EQ(count, 132);

    TSimulatedRecorder other;
    other.setHeader(headerFields("01", "100", "4"));
    // One byte short of the first block. With nothing complete received, the result is -1 and not
    // an empty table.
    other.setEventAnswer(std::vector<std::uint8_t>(527, 0xFF));
    std::vector<double> times(264);
    EXPECT_EQ(connect(other)->readEventMarks(times), -1);
}

TEST_F(TUSBHolterDeviceEvents, NeverWritesPastTheCallersArray) {
    recorder.setEventAnswer(usb_protocol::encodeEventTable({1, 2, 3}, 100));
    auto device = connect(recorder);
    // Room for two of the three marks; the download stops at the size of the span and returns 2.
    std::vector<double> times(2);
    EXPECT_EQ(device->readEventMarks(times), 2);
}

TEST(TUSBHolterDeviceErase, ConfirmedByThirtyDollarsInARow) {
    TSimulatedRecorder recorder;
    auto device = connect(recorder);
    recorder.clearLog();
    EXPECT_TRUE(device->eraseRecording());
    EXPECT_TRUE(recorder.isErased());
    // The stop command goes out twice before the pause and the erase command three times after the
    // first purge. The other purge comes before the reads, and the confirmation is then fetched
    // one byte at a time.
    std::vector<std::string> expected{"Write 02", "Write 02", "Sleep 500", "Purge 2",
                                      "Write A5", "Write A5", "Write A5",  "Purge 1"};
    expected.insert(expected.end(), 30, "Read 1 -> 1");
    EXPECT_THAT(recorder.log(), ElementsAreArray(expected));
}

TEST(TUSBHolterDeviceErase, AnswersDecideTheOutcome) {
    struct Case {
        const char* name;
        std::string answer;
        // With 31, the header is read 1 and the first 29 dollars are reads 2 to 30, so the failure
        // hits the thirtieth dollar. 0 makes no read fail.
        int failingRead;  // counted from the header read, which is read 1
        bool writesFail;
        bool erased;
    };
    // The confirmation needs 30 dollars without a gap. In the first case the count reaches 3,
    // drops to 0 at the x and then runs to 30; with 29 the erase is not confirmed.
    const std::string thirty(30, '$');
    const Case cases[] = {
        {"another byte restarts the count", std::string("$$$x").append(thirty), 0, false, true},
        {"29 then silence", std::string(29, '$'), 0, false, false},
        {"29 then a failing read", thirty, 31, false, false},
        {"silent recorder", "", 0, false, false},
        {"29 then another byte then silence", std::string(29, '$').append("x"), 0, false, false},
        {"write failure", thirty, 0, true, false},
    };
    for (const Case& c : cases) {
        TSimulatedRecorder recorder;
        recorder.setEraseAnswer({c.answer.begin(), c.answer.end()});
        recorder.failReadNumber(c.failingRead);
        auto device = connect(recorder);
        // Set only after connecting, because opening the device also writes commands.
        recorder.setWriteFailure(c.writesFail);
        EXPECT_EQ(device->eraseRecording(), c.erased) << c.name;
    }
}

TEST(TUSBHolterDeviceErase, OnlyTheLastEraseCommandMustReportItsByteWritten) {
    struct Case {
        int unconfirmed;  // which 0xA5 write reports 0 bytes; 0 none
        bool erased;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        TSimulatedRecorder recorder;
        // Built by hand because connect() always uses the plain simulated driver. The recorder is
        // declared first so that it outlives the device using it.
        TUSBHolterDevice device(std::make_unique<UnconfirmedEraseWrite>(recorder, c.unconfirmed),
                                recorder.clock());
        EXPECT_EQ(device.eraseRecording(), c.erased) << c.unconfirmed;
        // The recorder received every command and did erase, even where eraseRecording() returns
        // false. A false result therefore means unconfirmed, not that the recording is still
        // there.
        EXPECT_TRUE(recorder.isErased()) << c.unconfirmed;
    }
}

TEST(TUSBHolterDeviceErase, SilentRecorderFailsAfterOneReadTimeout) {
    TSimulatedRecorder recorder;
    recorder.setSilent(true);
    auto device = connect(recorder);
    const auto before = recorder.clock().nowMs();
    EXPECT_FALSE(device->eraseRecording());
    // 500 ms is the pause after the stop commands and 5000 ms one read timeout, so the first empty
    // read must end the wait. Were it retried up to 30 times, the caller would be blocked for
    // minutes.
    EXPECT_EQ(recorder.clock().nowMs() - before, 500 + 5000);
}

TEST(TUSBHolterDeviceErase, ChatteringRecorderFailsAtTheDeadline) {
    TSimulatedRecorder recorder;
    recorder.setEraseAnswer(std::vector<std::uint8_t>(1000, 'x'));
    auto device = connect(recorder);
    // Each byte now takes one second, well inside the read timeout, so no single read ends the
    // loop. Setting the delay after connecting keeps it out of the header read.
    recorder.setAnswerDelayMs(1000);
    recorder.clearLog();
    EXPECT_FALSE(device->eraseRecording());
    const auto reads = std::count(recorder.log().begin(), recorder.log().end(), "Read 1 -> 1");
    // An overall limit of about 60 seconds has to stop the loop long before the 1000 wrong bytes
    // run out. The small range leaves room for whether the read at the limit itself is still made.
    EXPECT_GE(reads, 60);
    EXPECT_LE(reads, 62);
}

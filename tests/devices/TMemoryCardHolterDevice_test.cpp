/*
 * Runs the device against recordings written into real folders that stand for drives. A test
 * writes a card, opens the device over a list of roots and compares what it reports. Header,
 * length and start time are settled while the device is built; event marks and erasing go back to
 * the file afterwards, so some tests change or remove the file in between. The creation time comes
 * from a function passed in, which keeps the start time independent of the file system.
 */
#include "devices/TMemoryCardHolterDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/support/CardFolder.h"
#include "platform/Errors.h"

using testing::ElementsAre;

namespace {

const char* const kNoRecording =
    "No se encontró ningún dispositivo removible o tarjeta de memoria con grabación Ravovu.";

const std::map<std::string, std::string> kHeader{
    {"sampling_rate", "250"}, {"gain", "2.5 "}, {"battery_load", "87%"}, {"serial_number", "SN7"}};

// Ignores the path, so whichever recording is found gets the same start time.
std::optional<std::time_t> fixedTime(const std::string&) {
    return 1706781845;  // 2024-02-01 10:04:05 UTC
}

}  // namespace

class TMemoryCardHolterDeviceTest : public testing::Test {
protected:
    // Keeps the order of the names, which matters because the device takes the first root with a
    // usable recording.
    TMemoryCardHolterDevice open(const std::vector<std::string>& drives) {
        std::vector<std::string> roots;
        for (const auto& drive : drives) roots.push_back(card.root(drive).string());
        return TMemoryCardHolterDevice(FixedRoots(roots), fixedTime);
    }

    // Hands the message back as a value, with "no error" for a device that opened, so a failed
    // comparison prints what happened. Another type of exception is not caught and fails the test
    // by itself.
    std::string noRecordingError(const std::vector<std::string>& drives) {
        try {
            open(drives);
        } catch (const EHolterError& error) {
            return error.what();
        }
        return "no error";
    }

    CardFolder card;
};

TEST_F(TMemoryCardHolterDeviceTest, ReadsHeaderFormatLengthAndStartTime) {
    setenv("TZ", "UTC0", 1);
    tzset();
    // Three channels of one byte at 250 Hz make 750 bytes a second, so this is 3599 s of data:
    // "0:59" once the seconds are dropped.
    const auto file = card.writeRecording("sdb1", kHeader, {}, 750 * 3599);
    const auto device = open({"sdb1"});
    EXPECT_EQ(device.getPath(), file.string());
    const SourceParameters format = device.getParameters();
    EXPECT_EQ(format.channels, 3);
    EXPECT_EQ(format.samplingRate, 250);
    EXPECT_DOUBLE_EQ(format.minValue, -2.5);
    EXPECT_DOUBLE_EQ(format.maxValue, 2.5);
    EXPECT_EQ(device.getParameter("device_type"), "memory card");
    EXPECT_EQ(device.getParameter("battery_load"), "87%");
    EXPECT_EQ(device.getParameter("serial_number"), "SN7");
    EXPECT_EQ(device.getParameter("recording_length"), "0:59 horas");
    EXPECT_EQ(device.getParameter("nothing"), "");
    EXPECT_DOUBLE_EQ(device.getRecordingSeconds(), 3599.0);
    EXPECT_EQ(device.getStartTime(), "20240201100405");
    EXPECT_EQ(TMemoryCardHolterDevice::getEventTableSize(), 1280);
}

TEST_F(TMemoryCardHolterDeviceTest, UnusableHeaderNumbersFallBackToDefaults) {
    struct Case {
        const char* rate;
        const char* gain;
        int expectedRate;
        double expectedGain;
    };
    // Rate and gain fall back separately, to 250 and 2.0: in the first case the rate of 100 is
    // kept although the gain is blank. Zero, negative and non-numeric values count as unusable, as
    // blank ones do.
    const Case cases[] = {
        {"100", "", 100, 2.0}, {"0", "0", 250, 2.0}, {"abc", "-1", 250, 2.0}, {"", "4", 250, 4.0}};
    for (const Case& c : cases) {
        card.writeRecording("sdb1", {{"sampling_rate", c.rate}, {"gain", c.gain}}, {}, 86400 * 750);
        const auto format = open({"sdb1"}).getParameters();
        EXPECT_EQ(format.samplingRate, c.expectedRate) << c.rate;
        EXPECT_DOUBLE_EQ(format.maxValue, c.expectedGain) << c.gain;
        EXPECT_DOUBLE_EQ(format.minValue, -c.expectedGain) << c.gain;
    }
}

TEST_F(TMemoryCardHolterDeviceTest, TwentyFourHoursAt250Hz) {
    card.writeRecording("sdb1", kHeader, {}, 750ull * 86400);
    EXPECT_EQ(open({"sdb1"}).getParameter("recording_length"), "24:00 horas");
}

TEST_F(TMemoryCardHolterDeviceTest, FirstDriveWithACompleteRecordingWins) {
    card.root("empty");
    card.writeBytes("short", "HOLTER.ECG", 5631);  // no room for the event table
    card.writeRecording("lower", kHeader, {}, 10, "holter.ecg");
    card.writeRecording("second", kHeader, {}, 10);
    // The unusable roots stand first, so the search has to pass over them without failing. The
    // lower-case file name is accepted, and "second" would show up only if a later match replaced
    // an earlier one.
    const auto device = open({"missing", "empty", "short", "lower", "second"});
    EXPECT_EQ(std::filesystem::path(device.getPath()).parent_path().filename(), "lower");
}

TEST_F(TMemoryCardHolterDeviceTest, NoRecordingAnywhereIsReported) {
    card.writeBytes("short", "HOLTER.ECG", 100);
    card.writeBytes("other", "OTHER.ECG", 10000);
    // One file has the right name but too few bytes, the other enough bytes but the wrong name. An
    // empty list of drives gives the same message.
    EXPECT_EQ(noRecordingError({"short", "other"}), kNoRecording);
    EXPECT_EQ(noRecordingError({}), kNoRecording);
}

TEST_F(TMemoryCardHolterDeviceTest, CardCutShortWhileBeingMeasuredHasNoLength) {
    card.writeRecording("sdb1", kHeader, {}, 750 * 60);
    // Serves as a hook into the building of the device: it runs once the recording has been
    // accepted and cuts the file to 100 bytes, less than the event table alone. The length must
    // then be 0, not negative, and the missing time leaves the start time empty.
    const auto pulledOut = [](const std::string& path) -> std::optional<std::time_t> {
        std::filesystem::resize_file(path, 100);
        return std::nullopt;
    };
    const TMemoryCardHolterDevice device(FixedRoots({card.root("sdb1").string()}), pulledOut);
    EXPECT_DOUBLE_EQ(device.getRecordingSeconds(), 0.0);
    EXPECT_EQ(device.getParameter("recording_length"), "0:00 horas");
    EXPECT_EQ(device.getStartTime(), "");
}

TEST_F(TMemoryCardHolterDeviceTest, BatteryMarksAndPatientEvents) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        double lowBattery;
        bool stopped;
        std::vector<double> events;
    };
    // Times are sample numbers divided by the rate of 250: 250000 gives 1000.0 s and 500 gives 2.0
    // s. A low mark sets the low-battery time even if an exhausted mark follows; with an exhausted
    // mark alone, that one sets it (500000 / 250 = 2000.0). Battery marks are left out of the
    // events.
    const Case cases[] = {
        {"low then exhausted",
         {500, 0x80000000u | 250000, 0xC0000000u | 500000, 1000},
         1000.0,
         true,
         {2.0, 4.0}},
        {"exhausted alone", {0xD0000000u | 500000}, 2000.0, true, {}},
        {"low only", {0xE0000000u | 2500, 0x70000000u | 250}, 10.0, false, {1.0}},
        {"only empty slots", {}, 0.0, false, {}},
    };
    for (const Case& c : cases) {
        card.writeRecording("sdb1", kHeader, c.words, 100);
        auto device = open({"sdb1"});
        EXPECT_DOUBLE_EQ(device.getLowBatteryTime(), c.lowBattery) << c.name;
        EXPECT_EQ(device.getRecordingStopped(), c.stopped) << c.name;
        std::vector<double> times(TMemoryCardHolterDevice::getEventTableSize());
        const int count = device.readEventMarks(times);
        // A failure is reported as -1, which resize would take as an enormous size.
        times.resize(std::max(count, 0));
        EXPECT_EQ(times, c.events) << c.name;
    }
}

TEST_F(TMemoryCardHolterDeviceTest, EventsOfAFileGoneMissingAreAFailureNotNone) {
    card.writeRecording("sdb1", kHeader, {500}, 100);
    auto device = open({"sdb1"});
    // Removed after opening, so the device still has its path. The result must differ from 0,
    // which means a recording without events.
    std::filesystem::remove(device.getPath());
    std::vector<double> times(1280);
    EXPECT_EQ(device.readEventMarks(times), -1);
}

TEST_F(TMemoryCardHolterDeviceTest, EraseDeletesTheFile) {
    card.writeRecording("sdb1", kHeader, {}, 100);
    auto device = open({"sdb1"});
    EXPECT_TRUE(device.eraseRecording());
    EXPECT_FALSE(std::filesystem::exists(device.getPath()));
    // The path is kept after erasing, but there is no file left to delete, so the second call
    // reports failure.
    EXPECT_FALSE(device.eraseRecording());
}

TEST(TMemoryCardFileTimes, CreationTimeOfAFileIsKnown) {
    // One of the two is enough, since a file system may keep no creation time for its files.
    EXPECT_TRUE(TMemoryCardHolterDevice::fileCreationTime("/proc/self/exe").has_value() ||
                TMemoryCardHolterDevice::fileCreationTime("/bin/sh").has_value());
    EXPECT_FALSE(TMemoryCardHolterDevice::fileCreationTime("/no/such/file").has_value());
}

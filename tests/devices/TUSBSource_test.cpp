/*
 * Streams recordings from a simulated recorder through the USB source and checks block sizes, end
 * detection, progress, faults and cancelling. A caller runs begin(), then read() while
 * hasMoreData() holds, then end(). A short or empty block ends the transfer normally, whereas a
 * fault returns -1 and leaves hasMoreData() true, so callers must look at the count as well.
 */
#include "devices/TUSBSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/support/SimulatedLink.h"
#include "tests/support/TempFolder.h"

using testing::ElementsAre;

namespace {

struct Download {
    std::vector<int> counts;
    std::vector<std::uint8_t> bytes;
};

// Runs a whole transfer but leaves end() to the caller, so a test can look at the source or the
// clock before stopping.
Download readAll(TSource& source) {
    Download result;
    // Much larger than one block, which shows that a read still returns at most 528 bytes.
    std::vector<std::uint8_t> buffer(8192);
    source.begin();
    while (source.hasMoreData()) {
        const int count = source.read(buffer);
        result.counts.push_back(count);
        // hasMoreData() stays true after an error, so without this the loop would not end on an
        // unplugged recorder. It also keeps a negative count out of the insert below.
        if (count < 0) break;
        result.bytes.insert(result.bytes.end(), buffer.begin(), buffer.begin() + count);
    }
    return result;
}

}  // namespace

TEST(TUSBSourceTransfer, DeliversBlocksInOrderAndEndsOnAShortBlock) {
    TSimulatedRecorder recorder;
    recorder.setRecording(patternBytes(3 * 528 + 100));
    TUSBSource source(connect(recorder));
    recorder.clearLog();
    const Download download = readAll(source);
    // The 100-byte block already marks the end, so no further read is made and no timeout is
    // spent.
    EXPECT_THAT(download.counts, ElementsAre(528, 528, 528, 100));
    EXPECT_EQ(download.bytes, patternBytes(3 * 528 + 100));
    source.end();
    EXPECT_THAT(recorder.log(),
                ElementsAre("Purge 1", "Write 01", "Write 01", "Read 528 -> 528", "Read 528 -> 528",
                            "Read 528 -> 528", "Read 528 -> 100", "Write 02", "Sleep 500"));
}

TEST(TUSBSourceTransfer, ExactBlocksEndWithAnEmptyReadAfterTheTimeout) {
    TSimulatedRecorder recorder;
    recorder.setRecording(patternBytes(2 * 528));
    TUSBSource source(connect(recorder));
    const auto before = recorder.clock().nowMs();
    // When the length is a multiple of 528, the last full block looks like any other. One more
    // read has to run into the 5000 ms timeout and return 0 before the end is known.
    EXPECT_THAT(readAll(source).counts, ElementsAre(528, 528, 0));
    EXPECT_EQ(recorder.clock().nowMs() - before, 5000);
    EXPECT_EQ(source.getProgress(), 0);
}

TEST(TUSBSourceTransfer, FormatAndParametersComeFromTheDevice) {
    TSimulatedRecorder recorder;
    recorder.setHeader(headerFields("02", "250", "2.5"));
    const TUSBSource source(connect(recorder));
    EXPECT_EQ(source.getChannelCount(), 3);
    EXPECT_EQ(source.getSamplingRate(), 250);
    EXPECT_EQ(source.getBytesPerSample(), 1);
    EXPECT_EQ(source.getBitsPerSample(), 8);
    EXPECT_DOUBLE_EQ(source.getMinValue(), -2.5);
    EXPECT_DOUBLE_EQ(source.getMaxValue(), 2.5);
    EXPECT_EQ(source.getParameter("model"), "R3");
    EXPECT_EQ(source.getParameter("device_type"), "usb");
    EXPECT_EQ(source.getParameter("recording_length"), "");
}

TEST(TUSBSourceProgress, IsTheShareOfTwentyFourHours) {
    struct Case {
        const char* name;
        std::uint64_t length;
        int progress;
        std::int64_t delivered;
    };
    // One day at 250 Hz with 3 one-byte channels. Half of it, 32,400,000 bytes, gives 50 percent.
    // The two-day recording stops at the first block boundary past the limit: 122,727 full blocks
    // fall short, so 122,728 are read, 64,800,384 bytes in all.
    const std::uint64_t day = 3ull * 250 * 86400;  // 64,800,000 bytes
    const Case cases[] = {
        {"twelve hours", day / 2, 50, static_cast<std::int64_t>(day / 2)},
        {"two days stop at the limit", 2 * day, 100,
         static_cast<std::int64_t>((day / 528 + 1) * 528)},
    };
    for (const Case& c : cases) {
        TSimulatedRecorder recorder;
        recorder.setLogging(false);
        recorder.setHeader(headerFields("02", "250", "4"));
        // The bytes come from a function, so the two-day case needs no vector of 129,600,000
        // bytes.
        recorder.setRecording(c.length, [](std::uint64_t, std::span<std::uint8_t> out) {
            std::fill(out.begin(), out.end(), 0);
        });
        TUSBSource source(connect(recorder));
        std::vector<std::uint8_t> buffer(528);
        std::int64_t delivered = 0;
        source.begin();
        while (source.hasMoreData()) delivered += source.read(buffer);
        EXPECT_EQ(source.getProgress(), c.progress) << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

TEST(TUSBSourceFaults, ReadErrorIsMinusOneAndChangesNothing) {
    TSimulatedRecorder recorder;
    recorder.setRecording(patternBytes(5000));
    // Read 2 delivers the first block and read 3 fails. The next call succeeds again, so one
    // failed read does not end the transfer.
    recorder.failReadNumber(3);  // the header read is read 1
    TUSBSource source(connect(recorder));
    std::vector<std::uint8_t> buffer(528);
    source.begin();
    EXPECT_EQ(source.read(buffer), 528);
    const int progress = source.getProgress();
    EXPECT_EQ(source.read(buffer), -1);
    EXPECT_TRUE(source.hasMoreData());
    EXPECT_EQ(source.getProgress(), progress);
    EXPECT_EQ(source.read(buffer), 528);
}

TEST(TUSBSourceFaults, UnplugMidTransferFailsEveryLaterRead) {
    TSimulatedRecorder recorder;
    recorder.setRecording(patternBytes(10 * 528));
    // The link drops 10 bytes into the third block. Those bytes are not delivered: the read gives
    // -1, not a short block that would pass for a normal end.
    recorder.unplugAfterDataBytes(2 * 528 + 10);
    TUSBSource source(connect(recorder));
    const Download download = readAll(source);
    EXPECT_THAT(download.counts, ElementsAre(528, 528, -1));
    std::vector<std::uint8_t> buffer(528);
    EXPECT_EQ(source.read(buffer), -1);
    EXPECT_TRUE(source.hasMoreData());
}

TEST(TUSBSourceFaults, BufferSmallerThanABlockIsRefused) {
    TSimulatedRecorder recorder;
    TUSBSource source(connect(recorder));
    // One byte less than a block. The read throws instead of filling part of the buffer.
    std::vector<std::uint8_t> buffer(527);
    source.begin();
    EXPECT_THROW(source.read(buffer), std::length_error);
}

TEST(TUSBSourceCancel, AnotherThreadEndsABlockedRead) {
    TSimulatedRecorder recorder;
    recorder.setRecording(patternBytes(5000));
    TUSBSource source(connect(recorder));
    source.begin();
    // Switched on after connecting and begin(), so that only the read in the other thread hangs.
    recorder.setHangingReads(true);
    int count = 0;
    std::thread reader([&] {
        std::vector<std::uint8_t> buffer(528);
        count = source.read(buffer);
    });
    // May run before or after the thread has entered read(); both orders have to end with -1. The
    // join makes it valid to look at count afterwards.
    source.cancel();
    reader.join();
    EXPECT_EQ(count, -1);
}

TEST(TUSBSourceRuntimeChoice, SimulatedRecorderFolderIsUsedWhenChosen) {
    const TempFolder temp;
    const auto& folder = temp.path();
    // 545 bytes make one full block and a short one of 17, which ends the transfer without a
    // timeout.
    const auto data = patternBytes(528 + 17);
    std::ofstream(folder / "data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size());
    ::setenv("RERIDAVO_RECORDER", ("sim:" + folder.string()).c_str(), 1);
    {
        // The default constructor picks the recorder from the environment variable, so that must
        // be set first. The inner scope destroys the source before the variable is removed.
        TUSBSource source;
        EXPECT_EQ(readAll(source).bytes, data);
        source.end();
    }
    ::unsetenv("RERIDAVO_RECORDER");
}

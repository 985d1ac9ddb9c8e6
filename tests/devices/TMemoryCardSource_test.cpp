/*
 * Checks the streaming of a card's samples: the source takes over a device that has already found
 * its recording, opens the file while being built, and then delivers data through begin, read and
 * end, with progress and hasMoreData following the reads.
 */
#include "devices/TMemoryCardSource.h"

#include <gtest/gtest.h>

#include <fstream>

#include "devices/support/CardFolder.h"
#include "platform/Errors.h"

namespace {

// The recording must be written to "sdb1" before this call, because the device searches for it
// while being built. No creation time is given.
std::unique_ptr<TMemoryCardHolterDevice> device(const CardFolder& card) {
    return std::make_unique<TMemoryCardHolterDevice>(
        FixedRoots({card.root("sdb1").string()}), [](const std::string&) { return std::nullopt; });
}

}  // namespace

TEST(TMemoryCardSource, StreamsTheSamplesAfterTheEventTable) {
    CardFolder card;
    const auto path = card.writeRecording("sdb1", {{"sampling_rate", "100"}, {"gain", "3"}}, {}, 0);
    {
        std::ofstream file(path, std::ios::binary | std::ios::app);
        // One byte more than the buffer holds, so a second read is needed and returns 1. The
        // period of 200 makes a shifted start visible: byte 8191 must be 191.
        for (int i = 0; i < 8193; ++i) file.put(static_cast<char>(i % 200));
    }
    TMemoryCardSource source(device(card));
    EXPECT_EQ(source.getSamplingRate(), 100);
    EXPECT_DOUBLE_EQ(source.getMaxValue(), 3.0);
    EXPECT_EQ(source.getChannelCount(), 3);
    EXPECT_EQ(source.getParameter("device_type"), "memory card");
    // 8193 bytes at 3 * 100 a second are about 27 s, less than a minute.
    EXPECT_EQ(source.getParameter("recording_length"), "0:00 horas");

    std::vector<std::uint8_t> buffer(8192);
    source.begin();
    ASSERT_EQ(source.read(buffer), 8192);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[8191], 8191 % 200);
    // 8192 of 8193 bytes is 99.98 percent, cut to 99, so 100 is not shown while a byte remains.
    EXPECT_EQ(source.getProgress(), 99);
    EXPECT_TRUE(source.hasMoreData());
    EXPECT_EQ(source.read(buffer), 1);
    EXPECT_FALSE(source.hasMoreData());
    EXPECT_EQ(source.getProgress(), 100);
    source.end();
}

TEST(TMemoryCardSource, RecordingWithoutSamplesEndsAtOnceWithFullProgress) {
    CardFolder card;
    card.writeRecording("sdb1", {}, {}, 0);
    TMemoryCardSource source(device(card));
    std::vector<std::uint8_t> buffer(8192);
    source.begin();
    // With no data there is nothing to divide by, and progress is full even before the first read.
    EXPECT_EQ(source.getProgress(), 100);
    EXPECT_EQ(source.read(buffer), 0);
    EXPECT_FALSE(source.hasMoreData());
}

TEST(TMemoryCardSource, FileGoneBeforeTheSourceOpensItIsReported) {
    CardFolder card;
    card.writeRecording("sdb1", {}, {}, 10);
    auto cardDevice = device(card);
    // The device was built while the file existed, so the failure comes from the source's own
    // opening.
    std::filesystem::remove(cardDevice->getPath());
    try {
        TMemoryCardSource source(std::move(cardDevice));
        FAIL();
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "No se pudo abrir el archivo");
    }
}

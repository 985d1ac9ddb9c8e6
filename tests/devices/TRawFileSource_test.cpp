/*
 * Checks the streaming of a plain file whose header size, channels and rate are given by the
 * caller. The tests write a header and counted data bytes, then compare the reads and the progress
 * after them, above all where the data ends exactly at a buffer's edge.
 */
#include "devices/TRawFileSource.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Errors.h"
#include "tests/support/TempFolder.h"

namespace {

class TRawFileSourceTest : public testing::Test {
protected:
    // Data bytes count up from 0 and the header is all 'H' (72), so a start at the wrong offset
    // shows in the first byte. The stream closes on return, so a source built from the result sees
    // the whole file; a second call overwrites it.
    std::string write(std::size_t header, std::size_t data) {
        const auto path = temp / "rec.ecg";
        std::ofstream file(path, std::ios::binary);
        for (std::size_t i = 0; i < header + data; ++i)
            file.put(static_cast<char>(i < header ? 'H' : (i - header) % 256));
        return path.string();
    }

    std::vector<std::pair<int, int>> readAll(TSource& source)  // (count, progress) per read
    {
        std::vector<std::pair<int, int>> reads;
        std::vector<std::uint8_t> buffer(8192);
        source.begin();
        // Asks before reading, as a caller would, so a final empty read is recorded too.
        while (source.hasMoreData()) {
            const int count = source.read(buffer);
            reads.emplace_back(count, source.getProgress());
        }
        return reads;
    }

    TempFolder temp;
};

using Reads = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(TRawFileSourceTest, EndOfStreamFollowsTheEndOfFileIndicator) {
    struct Case {
        std::size_t header;
        std::size_t data;
        Reads reads;
    };
    // The end is noticed when a read comes up short. With 8193 bytes the second read gets 1 and
    // ends the stream; with 16384 both reads fill the buffer, so a third, returning 0, is needed.
    // For the same reason a file without data still gives one empty read.
    const Case cases[] = {
        {4096, 8193, {{8192, 99}, {1, 100}}},
        {4096, 16384, {{8192, 50}, {8192, 100}, {0, 100}}},
        {2700, 0, {{0, 100}}},
        {2700, 100, {{100, 100}}},
    };
    for (const Case& c : cases) {
        TRawFileSource source(write(c.header, c.data), 3, 100, static_cast<std::int64_t>(c.header));
        EXPECT_EQ(readAll(source), c.reads) << c.header << "+" << c.data;
        EXPECT_EQ(source.getProgress(), 100);
    }
}

TEST_F(TRawFileSourceTest, DeliversTheBytesAfterTheHeader) {
    TRawFileSource source(write(10, 300), 2, 250, 10);
    std::vector<std::uint8_t> buffer(8192);
    source.begin();
    ASSERT_EQ(source.read(buffer), 300);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[299], 299 % 256);
}

TEST_F(TRawFileSourceTest, FileShorterThanItsHeaderHasNoData) {
    // The file ends at byte 100, before the data would start at 4096; the size left must count as
    // 0, not as negative.
    TRawFileSource source(write(100, 0), 3, 100, 4096);
    EXPECT_EQ(readAll(source), (Reads{{0, 100}}));
}

TEST_F(TRawFileSourceTest, FormatIsFixedAndThereAreNoParameters) {
    const TRawFileSource source(write(4096, 10), 4, 250, 4096);
    EXPECT_EQ(source.getChannelCount(), 4);
    EXPECT_EQ(source.getSamplingRate(), 250);
    EXPECT_EQ(source.getBytesPerSample(), 1);
    EXPECT_EQ(source.getBitsPerSample(), 8);
    EXPECT_DOUBLE_EQ(source.getMinValue(), -4.0);
    EXPECT_DOUBLE_EQ(source.getMaxValue(), 4.0);
    // Any name asked for here gives an empty text, "device_type" included, which a card source
    // does answer.
    EXPECT_EQ(source.getParameter("version"), "");
    EXPECT_EQ(source.getParameter("device_type"), "");
}

TEST_F(TRawFileSourceTest, MissingFileIsReported) {
    try {
        // The folder exists but the file was not written; the constructor itself throws, before
        // begin.
        TRawFileSource source((temp / "none.ecg").string(), 3, 100, 4096);
        FAIL();
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "No se pudo abrir el archivo");
    }
}

/*
 * Checks a raw signal file, a header area followed by interleaved one-byte samples, by comparing
 * what the signal object reports with the bytes on disk. Many tests lay out a file with
 * signalBytes(), open it and compare counts, samples and blocks with pattern(); others create the
 * file and append to it. The last constructor argument is the open mode: 0 opens an existing file,
 * 1 creates or empties it. The sample count follows from the file size, so opening, appending and
 * reopening all depend on whole frames of one byte per channel.
 */
#include "storage/TRawFileSignal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/TSignalObserver.h"
#include "platform/Errors.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/TempFolder.h"

namespace {

using Signal = TRawFileSignal<signed char>;
// With n channels, sample k of channel c lies at byte kHeader + n * k + c; the tests that look
// into the file directly rely on this.
constexpr int kHeader = 4096;
constexpr int kBlock = TSignal::kBlockSize;

// Sample of channel c at instant k in the files these tests write.
signed char pattern(int c, int k) { return static_cast<signed char>((k * 7 + c * 50) % 256 - 128); }

// A header area of `header` bytes of 0x55, then `frames` frames of pattern()
// and `extra` bytes of an incomplete frame.
std::vector<unsigned char> signalBytes(int channels, int frames, int extra = 0,
                                       int header = kHeader) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(header), 0x55);
    // Channels vary fastest, which gives the interleaved order. As 7 is odd, a channel's pattern
    // repeats only after 256 instants, and the step of 50 keeps four channels distinct at one
    // instant, so a swapped channel or a shift by one sample shows up.
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            bytes.push_back(static_cast<unsigned char>(pattern(c, k)));
    // The filler is not zero, so a byte of the incomplete frame that leaked into the samples would
    // differ from the 0 expected there.
    bytes.insert(bytes.end(), static_cast<std::size_t>(extra), 0x11);
    return bytes;
}

class CountingObserver : public TSignalObserver {
public:
    void signalChanged() override { ++calls; }
    int calls = 0;
};

class RawFileSignalTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer uses it. The path is only a name at first:
    // no file exists until a test writes or creates one.
    TempFolder folder;
    std::string path = folder.file("00000001.ecg");
};

// ------------------------------------------------------------------ create

TEST_F(RawFileSignalTest, CreateWritesAZeroHeaderAreaAndNothingElse) {
    // The old content is longer than the header area, so both the overwritten part and the
    // leftover tail would be noticed if creating did not empty the file.
    writeFileBytes(path, std::vector<unsigned char>(9000, 0x77));
    {
        Signal signal(path.c_str(), 3, 250, kHeader, 1);
        EXPECT_EQ(signal.getSampleCount(), 0);
        EXPECT_EQ(signal.getBlockCount(), 0);
        EXPECT_EQ(signal.getChannelCount(), 3);
        EXPECT_EQ(signal.getSampleRate(), 250);
        EXPECT_EQ(signal.getSampleBits(), 8);
        EXPECT_EQ(signal.getResolutionBits(), 8);
        EXPECT_EQ(signal.getBlockSize(), kBlock);
        EXPECT_FALSE(signal.getPacemaker());
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(signal.getChannel(c)->getMin(), -1.0);
            EXPECT_EQ(signal.getChannel(c)->getMax(), 1.0);
            // The default range of -1 to 1 is spread over the 256 values of 8 bits: 2 / 256 =
            // 0.0078125.
            EXPECT_EQ(signal.getChannel(c)->getScale(), 0.0078125);
        }
    }
    // Read after the inner scope has destroyed the signal, so the result also covers whatever
    // closing writes.
    EXPECT_EQ(readFileBytes(path), std::vector<unsigned char>(kHeader, 0));
}

TEST_F(RawFileSignalTest, OpenErrors) {
    EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 3, 250, kHeader, 0); }),
              "error opening file: " + path);
    EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 3, 250, kHeader, 2); }), "invalid open mode");
    EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 3, 250, kHeader, -1); }),
              "invalid open mode");
    EXPECT_EQ(expectThrows([&] { Signal(folder.file("none/x.ecg").c_str(), 3, 250, kHeader, 1); }),
              "error creating file: " + folder.file("none/x.ecg"));
    // None of the refused calls may leave a file behind, neither mode 0 on a missing file nor an
    // unknown mode.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RawFileSignalTest, AFileShorterThanItsHeaderAreaIsRefused) {
    // Covers an empty file, a single byte and one byte less than the area, the largest size that
    // must still be refused.
    for (int size : {0, 1, kHeader - 1}) {
        writeFileBytes(path, std::vector<unsigned char>(static_cast<std::size_t>(size), 0));
        EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 2, 250, kHeader, 0); }),
                  "error opening file: " + path)
            << size;
    }
}

TEST_F(RawFileSignalTest, ABadFormatNeverTouchesTheFile) {
    const auto old = signalBytes(2, 100);
    writeFileBytes(path, old);
    // One below and one above the accepted one to four channels. Only the fact of throwing is
    // checked here, not the message.
    for (int channels : {0, 5})
        EXPECT_NE(expectThrows([&] { Signal(path.c_str(), channels, 250, kHeader, 1); }),
                  "<nothing thrown>");
    EXPECT_NE(expectThrows([&] { Signal(path.c_str(), 2, 0, kHeader, 1); }), "<nothing thrown>");
    EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 2, 250, -1, 1); }), "invalid header size");
    // Mode 1 would empty the file, so the arguments have to be checked before it is opened;
    // otherwise these 200 samples would be lost to a bad call.
    EXPECT_EQ(readFileBytes(path), old);
}

TEST_F(RawFileSignalTest, MoreBlocksThanTheTableHoldsAreRefused) {
    // Sparse files: one channel, exactly the table's 32768 blocks, then one more.
    const long long full = kHeader + static_cast<long long>(TSignal::kMaxBlocksPerChannel) * kBlock;
    writeFileBytes(path, {});
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(full));
    {
        Signal signal(path.c_str(), 1, 250, kHeader, 0);
        EXPECT_EQ(signal.getBlockCount(), TSignal::kMaxBlocksPerChannel);
        const std::vector<signed char> more(kBlock, 1);
        // The table is full, so one more block of a single channel has no entry. The append has to
        // fail before it writes, which the unchanged file size confirms below.
        EXPECT_THROW(signal.appendSamples(more.data(), kBlock), EHolterError);
        EXPECT_EQ(signal.getBlockCount(), TSignal::kMaxBlocksPerChannel);
    }
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(full));
    // The same limit applies on opening: with one channel, kBlock more bytes make one block too
    // many, and the file is refused rather than cut short.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(full + kBlock));
    EXPECT_EQ(expectThrows([&] { Signal(path.c_str(), 1, 250, kHeader, 0); }),
              "error opening file: " + path);
}

// ------------------------------------------------------------------- open

TEST_F(RawFileSignalTest, OpenDerivesTheCountFromWholeFrames) {
    // 30000 sample bytes and 2 stray ones: 30002 / 3 gives 10000 whole frames, and the remainder
    // is ignored.
    writeFileBytes(path, signalBytes(3, 10000, 2));
    Signal signal(path.c_str(), 3, 250, kHeader, 0);
    EXPECT_EQ(signal.getSampleCount(), 10000);
    // Blocks hold 4096 samples of one channel, so 10000 samples fill two and leave 1808 for a
    // third. Instants 8191 and 8192 below lie on either side of the last block border.
    EXPECT_EQ(signal.getBlockCount(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(signal.getSample(c, 0), pattern(c, 0));
        EXPECT_EQ(signal.getSample(c, 8191), pattern(c, 8191));
        EXPECT_EQ(signal.getSample(c, 8192), pattern(c, 8192));
        EXPECT_EQ(signal.getSample(c, 9999), pattern(c, 9999));
        EXPECT_EQ(signal.getSample(c, 10000), 0);
    }
    // A channel or instant out of range reads as 0 and is not an error.
    EXPECT_EQ(signal.getSample(3, 0), 0);
    EXPECT_EQ(signal.getSample(-1, 0), 0);
    EXPECT_EQ(signal.getSample(0, -1), 0);
}

TEST_F(RawFileSignalTest, ABlockOfOneChannelTakesOneByteOfEachFrame) {
    writeFileBytes(path, signalBytes(3, 3 * kBlock));
    const auto bytes = readFileBytes(path);
    Signal signal(path.c_str(), 3, 250, kHeader, 0);
    // Block 1 starts 4096 frames of 3 bytes after the header, hence 12288; the 2 selects the
    // channel and each further sample is 3 bytes on.
    for (int k = 0; k < kBlock; ++k)
        ASSERT_EQ(signal.getSample(2, kBlock + k),
                  static_cast<signed char>(bytes[4096 + 12288 + 2 + 3 * k]))
            << k;
}

TEST_F(RawFileSignalTest, ReadSamplesPadsOutsideTheRecordedSamplesWithZeros) {
    writeFileBytes(path, signalBytes(2, 10000));
    Signal signal(path.c_str(), 2, 250, kHeader, 0);
    // The buffer starts at -5.0, a value no padding or missing write could produce by accident, so
    // every element must really be filled.
    std::vector<double> out(10100, -5.0);
    signal.readSamples(1, -10, 10100, out.data());
    for (int i = 0; i < 10100; ++i) {
        // Element i holds instant i - 10: the first 10 elements precede the recording, 10 to 10009
        // hold samples, and the last 90 lie past the end.
        const int k = i - 10;
        const double expected = k < 0 || k >= 10000 ? 0.0 : pattern(1, k);
        ASSERT_EQ(out[i], expected) << i;
    }
    std::vector<double> bad(5, -5.0);
    // An unknown channel still fills the whole buffer with zeros instead of leaving it as it was.
    signal.readSamples(7, 0, 5, bad.data());
    EXPECT_EQ(bad, std::vector<double>(5, 0.0));
}

// The bytes of an incomplete last frame are not samples: the tail block
// holds zeros from the last whole frame on, in every channel.
TEST_F(RawFileSignalTest, TheTailBlockEndsAtTheLastWholeFrame) {
    writeFileBytes(path, signalBytes(2, 10000, 1));
    Signal signal(path.c_str(), 2, 250, kHeader, 0);
    ASSERT_EQ(signal.getBlockCount(), 3);
    for (int c = 0; c < 2; ++c) {
        const auto* tail = static_cast<const signed char*>(signal.getBlock(c, 2));
        ASSERT_NE(tail, nullptr);
        for (int i = 0; i < kBlock; ++i) {
            const int k = 2 * kBlock + i;
            // Only tail[0] to tail[1807] are samples. The stray byte would belong to channel 0 at
            // instant 10000, that is tail[1808], which must be 0.
            ASSERT_EQ(tail[i], k < 10000 ? pattern(c, k) : 0) << c << " " << i;
        }
        // Each block obtained with getBlock() is given back with releaseBlock() once its samples
        // have been compared.
        signal.releaseBlock(c, 2);
    }
    EXPECT_EQ(signal.getBlock(2, 2), nullptr);
    // The sample count is now an exact multiple of the block size, so there must be no empty third
    // block: index 2 gives null.
    writeFileBytes(path, signalBytes(1, 2 * kBlock));
    Signal whole(path.c_str(), 1, 250, kHeader, 0);
    EXPECT_EQ(whole.getBlockCount(), 2);
    EXPECT_EQ(whole.getBlock(0, 2), nullptr);
}

// ----------------------------------------------------------------- appends

TEST_F(RawFileSignalTest, AppendSamplesCountsWholeFramesAndNotifies) {
    Signal signal(path.c_str(), 3, 250, kHeader, 1);
    CountingObserver observer;
    signal.addObserver(&observer);
    // 8192 is a count of bytes over all channels, not of frames: 8192 / 3 gives 2730 frames with 2
    // bytes left over.
    const std::vector<signed char> frames(8192, 3);
    signal.appendSamples(frames.data(), 8192);
    EXPECT_EQ(signal.getSampleCount(), 2730);
    EXPECT_EQ(signal.getBlockCount(), 1);
    EXPECT_EQ(signal.getSample(0, 2730), 0);
    EXPECT_EQ(observer.calls, 1);
    // Two bytes of an incomplete frame count once the frame is completed.
    signal.appendSamples(frames.data(), 1);
    EXPECT_EQ(signal.getSampleCount(), 2731);
    // The same instant read as 0 before its frame was complete, so a value kept from that time
    // would fail here.
    EXPECT_EQ(signal.getSample(0, 2730), 3);
    // The size is taken with the signal still open, so appended bytes, whole frame or not, must
    // already have reached the file.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kHeader + 8193));
    // The observer is declared after the signal and destroyed before it, so it is removed first to
    // leave no dangling pointer.
    signal.removeObserver(&observer);
}

TEST_F(RawFileSignalTest, AnIncompleteFrameOfTheFileCountsOnceCompleted) {
    writeFileBytes(path, signalBytes(3, 10000, 2));
    Signal signal(path.c_str(), 3, 250, kHeader, 0);
    const signed char last = 9;
    // The byte has to go after the 2 stray ones. Written at the end of the last whole frame
    // instead, it would not complete frame 10001.
    signal.appendSamples(&last, 1);
    EXPECT_EQ(signal.getSampleCount(), 10001);
}

TEST_F(RawFileSignalTest, AppendChannelSamplesInterleavesAndCompletesABlock) {
    writeFileBytes(path, signalBytes(2, kBlock));
    Signal signal(path.c_str(), 2, 250, kHeader, 0);
    std::vector<signed char> ch0(kBlock), ch1(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        // The two channels get different ranges and periods, so exchanged arrays or a misplaced
        // sample would not match.
        ch0[i] = static_cast<signed char>(i % 251 - 125);
        ch1[i] = static_cast<signed char>(-(i % 97));
    }
    const signed char* arrays[] = {ch0.data(), ch1.data()};
    CountingObserver observer;
    signal.addObserver(&observer);
    signal.appendChannelSamples(arrays, kBlock);
    signal.removeObserver(&observer);
    // One notification for the whole call, though it adds 4096 frames to two channels.
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(signal.getBlockCount(), 2);
    std::vector<double> out(kBlock);
    signal.readSamples(1, kBlock, kBlock, out.data());
    for (int i = 0; i < kBlock; ++i) {
        ASSERT_EQ(signal.getSample(0, kBlock + i), ch0[i]) << i;
        ASSERT_EQ(out[i], ch1[i]) << i;
    }
    const auto bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + 4 * kBlock));
    // Frame 5 of the appended block: 2 * 4096 bytes of older frames, then 2 * 5, with channel 0
    // first and channel 1 in the next byte.
    EXPECT_EQ(static_cast<signed char>(bytes[kHeader + 2 * kBlock + 2 * 5]), ch0[5]);
    EXPECT_EQ(static_cast<signed char>(bytes[kHeader + 2 * kBlock + 2 * 5 + 1]), ch1[5]);
}

TEST_F(RawFileSignalTest, AppendsSurviveReopening) {
    {
        Signal signal(path.c_str(), 4, 100, kHeader, 1);
        // A header size of 0 makes the helper return bare frames, 4 * 5000 = 20000 bytes, ready to
        // append.
        const auto frames = signalBytes(4, 5000, 0, 0);
        signal.appendSamples(reinterpret_cast<const signed char*>(frames.data()),
                             static_cast<int>(frames.size()));
    }
    Signal signal(path.c_str(), 4, 100, kHeader, 0);
    EXPECT_EQ(signal.getSampleCount(), 5000);
    EXPECT_EQ(signal.getSample(3, 4000), pattern(3, 4000));
}

TEST_F(RawFileSignalTest, AFailedAppendThrowsAndCountsNothing) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // /dev/full accepts the open and refuses every write; no header area.
    Signal signal("/dev/full", 1, 250, 0, 0);
    // Opening succeeds because an empty file is not shorter than a header area of 0 bytes; the
    // failure is left to the append.
    const std::vector<signed char> frames(kBlock, 1);
    EXPECT_EQ(expectThrows([&] { signal.appendSamples(frames.data(), kBlock); }),
              "error writing file: /dev/full");
    EXPECT_EQ(signal.getSampleCount(), 0);
}

// ------------------------------------------------------------------ header

TEST_F(RawFileSignalTest, WriteHeaderRewritesTheWholeAreaAndKeepsTheSamples) {
    writeFileBytes(path, signalBytes(2, 10));
    Signal signal(path.c_str(), 2, 250, kHeader, 0);
    const std::vector<unsigned char> text(100, 'a');
    signal.writeHeader(text.data(), 100);
    auto bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + 20));
    // The rest of the area held 0x55, so zeros after the 100 letters show that the remainder is
    // cleared and not just overwritten in part.
    for (int i = 0; i < kHeader; ++i) ASSERT_EQ(bytes[i], i < 100 ? 'a' : 0) << i;
    EXPECT_EQ(static_cast<signed char>(bytes[kHeader + 3]), pattern(1, 1));

    // Longer than the area: the text is cut at 4096 bytes, since the other 904 would run over the
    // 20 sample bytes that follow.
    const std::vector<unsigned char> longText(5000, 'b');
    signal.writeHeader(longText.data(), 5000);
    bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + 20));
    for (int i = 0; i < kHeader; ++i) ASSERT_EQ(bytes[i], 'b') << i;
    EXPECT_EQ(signal.getSampleCount(), 10);
}

TEST_F(RawFileSignalTest, ReadHeaderReadsAtMostTheHeaderArea) {
    writeFileBytes(path, signalBytes(1, 10));
    Signal signal(path.c_str(), 1, 250, kHeader, 0);
    std::vector<unsigned char> buffer(8000, 0xEE);
    EXPECT_EQ(signal.readHeader(buffer.data(), 8000), kHeader);
    EXPECT_EQ(buffer[4095], 0x55);
    // The first byte past the area keeps its filler, so a larger buffer does not make the read run
    // on into the samples.
    EXPECT_EQ(buffer[4096], 0xEE);
    EXPECT_EQ(signal.readHeader(buffer.data(), 10), 10);
    // A negative size reads nothing and returns 0.
    EXPECT_EQ(signal.readHeader(buffer.data(), -3), 0);
}

}  // namespace

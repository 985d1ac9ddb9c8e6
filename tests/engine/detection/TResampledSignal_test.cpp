/*
 * Tests linear resampling of an in-memory source to 250 Hz, from 100, 125 and 250 Hz. A test fills
 * a MemorySignal, puts the resampler on top of it and reads samples back through the resampler.
 * Expected values are written out, taken from the input, or computed by expectedSample, which
 * repeats the accumulation block by block because a direct index * step could round differently.
 */
#include "engine/detection/TResampledSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "tests/support/MemorySignal.h"

namespace {

using Resampled = TResampledSignal<signed char>;

std::vector<int> samples(TSignal& signal, int first, int n) {
    std::vector<int> out;
    for (int i = first; i < first + n; ++i) out.push_back(signal.getSample(0, i));
    return out;
}

// A sine of amplitude 100, so that each value fits the signed char samples.
std::vector<int> wave(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(100.0 * std::sin(i * 0.05)));
    return v;
}

// The definition for block b: positions b * 4096 * step + j * step, with the
// position inside the block accumulated; the source reads 0 past its samples.
int expectedSample(const std::vector<int>& source, double step, int index) {
    // At step 0.4, index 4097 is in block 1, which starts at 1638.4: first is 1638 and f is 0.4.
    // One step makes f 0.8, so the result is 0.2 * at(1638) + 0.8 * at(1639), truncated.
    const int block = index / 4096;
    const double start = static_cast<double>(block * 4096) * step;
    const int first = static_cast<int>(std::floor(start));
    double f = start - first;
    int k = 0;
    for (int j = 0; j < index % 4096; ++j) {
        f = f + step;
        // Keeps f below 1 as the interpolation weight, while k counts the whole source samples
        // passed. A step above 1 can need several rounds.
        while (f >= 1.0) {
            ++k;
            f = f - 1.0;
        }
    }
    auto at = [&](int p) {
        return p >= 0 && p < static_cast<int>(source.size()) ? source[static_cast<std::size_t>(p)]
                                                             : 0;
    };
    return static_cast<int>((1.0 - f) * at(first + k) + f * at(first + k + 1));
}

}  // namespace

TEST(TResampledSignalTest, From125HzInterpolatesHalfway) {
    std::vector<int> input(4096, 0);
    input[0] = 0, input[1] = 10, input[2] = 20, input[3] = 0, input[4] = -5;
    MemorySignal source(125, {input});
    Resampled signal(&source, 250);
    EXPECT_EQ(signal.getSampleRate(), 250);
    EXPECT_EQ(signal.getSampleCount(), 8192);
    EXPECT_EQ(samples(signal, 0, 5), (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(samples(signal, 6, 3), (std::vector<int>{0, -2, -5}));  // -2.5 truncated
}

// Both tails are served: the source's last samples reach the last block.
TEST(TResampledSignalTest, From100HzServesEverySampleOfBoth) {
    const std::vector<int> input = wave(10000);
    MemorySignal source(100, {input});
    Resampled signal(&source, 250);
    // 10000 * 250 / 100 = 25000 samples, which fill six blocks of 4096 and part of a seventh.
    EXPECT_EQ(signal.getSampleCount(), 25000);
    EXPECT_EQ(signal.getBlockCount(), 7);
    for (int i :
         {0, 1, 2, 4095, 4096, 4097, 10239, 10240, 15000, 20470, 20479, 20480, 24575, 24576, 24997})
        EXPECT_EQ(signal.getSample(0, i), expectedSample(input, 0.4, i)) << i;
    for (int i = 20480; i < 25000; i += 101)
        EXPECT_EQ(signal.getSample(0, i), expectedSample(input, 0.4, i)) << i;
    // Guards against a tail of zeros: position 9998.8 lies between the last two source samples,
    // both nonzero here.
    EXPECT_NE(signal.getSample(0, 24997), 0);
    EXPECT_EQ(signal.getSample(0, 25000), 0);
}

TEST(TResampledSignalTest, EachBlockStartsAfresh) {
    // 4096 * 0.4 = 1638.4 exactly, which the accumulated steps miss.
    const std::vector<int> input = wave(8192);
    MemorySignal source(100, {input});
    Resampled signal(&source, 250);
    std::vector<double> block1(4096);
    signal.readSamples(0, 4096, 4096, block1.data());
    for (int j = 0; j < 4096; j += 5)
        ASSERT_EQ(block1[static_cast<std::size_t>(j)], expectedSample(input, 0.4, 4096 + j)) << j;
}

TEST(TResampledSignalTest, SameRateCopiesBlocks) {
    const std::vector<int> input = wave(8192);
    MemorySignal source(250, {input});
    Resampled signal(&source, 250);
    for (int i = 0; i < 8192; i += 13)
        EXPECT_EQ(signal.getSample(0, i), input[static_cast<std::size_t>(i)]);
}

TEST(TResampledSignalTest, FollowsAGrowingSourceAndDeregisters) {
    MemorySignal source(100, 1);
    // Storage owned by the test stays valid after the destructor has run, so it can be overwritten
    // while the source lives on.
    alignas(Resampled) unsigned char storage[sizeof(Resampled)];
    auto* signal = new (storage) Resampled(&source, 250);
    std::vector<signed char> frames(4000, 7);
    source.appendSamples(frames.data(), 4000);
    EXPECT_EQ(signal->getSampleCount(), 10000);
    EXPECT_EQ(signal->getBlockCount(), 3);
    // Position 3998.8 still lies between two real samples; index 9998 would reach 3999.2 and mix
    // in the 0 past the end.
    EXPECT_EQ(signal->getSample(0, 9997), 7);
    signal->~Resampled();
    // Wiped only after the destructor, which needs the members intact. A source that still
    // notified the old object would now meet zeroed memory in the next append.
    std::memset(storage, 0, sizeof storage);
    source.appendSamples(frames.data(), 4000);
    EXPECT_EQ(source.getSampleCount(), 8000);
}

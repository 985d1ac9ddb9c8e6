/*
 * Pins down how a signal's block cache loads, counts and evicts blocks. getBlock loads a missing
 * block and takes a reference, which releaseBlock gives back; the block stays loaded after that.
 * One list in load order serves all channels: once it holds 65 blocks, a further load drops the
 * oldest block that nobody references. The load and live counters of the test signal tell a reload
 * from a hit and a freed block from one merely taken off the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Errors.h"
#include "tests/support/MemorySignal.h"

namespace {

constexpr int kBlock = TSignal::kBlockSize;

// One channel per entry, `blocks` whole blocks each; sample i of channel c is
// (i / kBlock + c) mod 100, so each block is recognisable by its value.
MemorySignal makeSignal(int blocks, int channels = 1) {
    std::vector<std::vector<int>> samples(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < blocks * kBlock; ++i)
            samples[static_cast<std::size_t>(c)].push_back((i / kBlock + c) % 100);
    }
    return MemorySignal(250, samples);
}

// Loads the block and gives its reference back at once, so that it can be evicted. A failed
// ASSERT_NE leaves only this helper, not the calling test.
void touch(TSignal& signal, int channel, int block) {
    ASSERT_NE(signal.getBlock(channel, block), nullptr);
    signal.releaseBlock(channel, block);
}

// The end is excluded: 0 to 65 loads blocks 0 to 64.
void touchRange(TSignal& signal, int channel, int first, int end) {
    for (int b = first; b < end; ++b) touch(signal, channel, b);
}

TEST(TSignalCache, BlockHoldsTheChannelsSamples) {
    MemorySignal signal = makeSignal(3, 2);
    const auto* data = static_cast<const signed char*>(signal.getBlock(1, 2));
    ASSERT_NE(data, nullptr);
    // Block 2 of channel 1 is filled with 2 + 1 = 3.
    EXPECT_EQ(data[0], 3);
    EXPECT_EQ(data[kBlock - 1], 3);
    signal.releaseBlock(1, 2);
}

TEST(TSignalCache, SixtyFiveBlocksStayLoadedAndTheFirstLoadedGoesFirst) {
    MemorySignal signal = makeSignal(70);
    touchRange(signal, 0, 0, 65);
    EXPECT_EQ(signal.getLoadedBlockCount(), 65u);
    touch(signal, 0, 65);
    EXPECT_EQ(signal.getLoadedBlockCount(), 65u);
    EXPECT_FALSE(signal.isBlockLoaded(0, 0));
    EXPECT_TRUE(signal.isBlockLoaded(0, 1));
    touch(signal, 0, 66);
    EXPECT_FALSE(signal.isBlockLoaded(0, 1));
    // 67 blocks were loaded, so 65 live ones mean that the two evicted were freed too.
    EXPECT_EQ(signal.getLiveBlockCount(), 65);
}

TEST(TSignalCache, AHitDoesNotProtectABlockFromEviction) {
    MemorySignal signal = makeSignal(70);
    touchRange(signal, 0, 0, 65);
    touch(signal, 0, 0);  // a hit, not a reload
    EXPECT_EQ(signal.getLoadCount(), 65);
    // Block 0 was used last but loaded first, and load order decides.
    touch(signal, 0, 65);
    EXPECT_FALSE(signal.isBlockLoaded(0, 0));
}

TEST(TSignalCache, AReferencedBlockIsSkippedForTheOldestUnreferenced) {
    MemorySignal signal = makeSignal(70);
    ASSERT_NE(signal.getBlock(0, 0), nullptr);
    touchRange(signal, 0, 1, 65);
    touch(signal, 0, 65);
    EXPECT_TRUE(signal.isBlockLoaded(0, 0));
    EXPECT_EQ(signal.getBlockRefCount(0, 0), 1);
    EXPECT_FALSE(signal.isBlockLoaded(0, 1));
    signal.releaseBlock(0, 0);
    // While it was held, block 0 kept its place as the oldest, so it is the first to go once
    // released.
    touch(signal, 0, 66);
    EXPECT_FALSE(signal.isBlockLoaded(0, 0));
}

TEST(TSignalCache, WithEveryBlockReferencedTheCacheGrowsAndKeepsItsSize) {
    MemorySignal signal = makeSignal(75);
    // With each block held there is nothing to evict, so the list grows past 65.
    for (int b = 0; b < 70; ++b) ASSERT_NE(signal.getBlock(0, b), nullptr);
    EXPECT_EQ(signal.getLoadedBlockCount(), 70u);
    for (int b = 0; b < 70; ++b) signal.releaseBlock(0, b);
    touchRange(signal, 0, 70, 75);
    // A load evicts one block at most: loading 70 to 74 replaces 0 to 4, and the list stays at 70
    // instead of shrinking back to 65.
    EXPECT_EQ(signal.getLoadedBlockCount(), 70u);
    EXPECT_FALSE(signal.isBlockLoaded(0, 4));
    EXPECT_TRUE(signal.isBlockLoaded(0, 5));
}

TEST(TSignalCache, AllChannelsShareOneListAndOneLimit) {
    MemorySignal signal = makeSignal(70, 2);
    touch(signal, 1, 0);
    // Channel 1's block and these 64 make 65; the next load must drop the oldest of both channels.
    touchRange(signal, 0, 0, 64);
    touch(signal, 0, 64);
    EXPECT_FALSE(signal.isBlockLoaded(1, 0));
    EXPECT_TRUE(signal.isBlockLoaded(0, 0));
}

TEST(TSignalCache, ReferencesCountEachGetAndRelease) {
    MemorySignal signal = makeSignal(2);
    ASSERT_NE(signal.getBlock(0, 1), nullptr);
    ASSERT_NE(signal.getBlock(0, 1), nullptr);
    EXPECT_EQ(signal.getBlockRefCount(0, 1), 2);
    EXPECT_EQ(signal.getLoadCount(), 1);
    signal.releaseBlock(0, 1);
    signal.releaseBlock(0, 1);
    // One release more than there were gets: the count must stop at 0, not reach -1.
    signal.releaseBlock(0, 1);
    EXPECT_EQ(signal.getBlockRefCount(0, 1), 0);
    EXPECT_TRUE(signal.isBlockLoaded(0, 1));
}

TEST(TSignalCache, OutOfRangeRequestsTakeNoReference) {
    MemorySignal signal = makeSignal(2, 2);
    EXPECT_EQ(signal.getBlock(0, 2), nullptr);
    EXPECT_EQ(signal.getBlock(0, -1), nullptr);
    EXPECT_EQ(signal.getBlock(2, 0), nullptr);
    EXPECT_EQ(signal.getBlock(-1, 0), nullptr);
    // Releasing a block or channel that does not exist must change nothing.
    signal.releaseBlock(0, 2);
    signal.releaseBlock(5, 0);
    EXPECT_EQ(signal.getLoadedBlockCount(), 0u);
    EXPECT_EQ(signal.getLoadCount(), 0);
}

// A source that cannot produce one of its blocks (a failed read, say).
class HoleSignal : public MemorySignal {
public:
    using MemorySignal::MemorySignal;

protected:
    void* loadBlock(int channel, int block) override {
        return block == 1 ? nullptr : MemorySignal::loadBlock(channel, block);
    }
};

TEST(TSignalCache, ABlockThatCannotBeLoadedIsNeitherListedNorReferenced) {
    HoleSignal signal(250, {std::vector<int>(3 * kBlock, 7)});
    EXPECT_EQ(signal.getBlock(0, 1), nullptr);
    EXPECT_EQ(signal.getLoadedBlockCount(), 0u);
    // A sample in the block that failed to load reads as 0, not as the 7 it was given.
    EXPECT_EQ(signal.getSample(0, kBlock + 5), 0);
    EXPECT_EQ(signal.getSample(0, 2 * kBlock), 7);
    EXPECT_EQ(signal.getLoadedBlockCount(), 1u);
}

TEST(TSignalCache, DestructionFreesEveryLoadedBlock) {
    // Blocks still referenced at destruction are freed too; a leak or double
    // free here shows under the sanitizers.
    MemorySignal signal = makeSignal(3);
    ASSERT_NE(signal.getBlock(0, 0), nullptr);
    touch(signal, 0, 1);
    EXPECT_EQ(signal.getLiveBlockCount(), 2);
}

}  // namespace

/*
 * Checks getEnvelope, which reduces n samples to a minimum and a maximum per column for drawing a
 * channel. The helpers build signals of one block and call it through channel 0, and the tests
 * compare the two output arrays with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/MemorySignal.h"

namespace {

constexpr int kMarker = -128;

// One whole block (shorter signals read as zeros), zero except `values`.
MemorySignal blockWith(const std::map<int, int>& values) {
    std::vector<int> samples(TSignal::kBlockSize, 0);
    for (const auto& [index, value] : values) samples[static_cast<std::size_t>(index)] = value;
    return MemorySignal(250, {samples});
}

// Within the first 100 samples the value equals the position, so expected extremes can be read as
// sample indexes.
MemorySignal rampBlock() {
    std::vector<int> samples;
    for (int i = 0; i < TSignal::kBlockSize; ++i) samples.push_back(i % 100);
    return MemorySignal(250, {samples});
}

struct Envelope {
    std::vector<int> mins;
    std::vector<int> maxs;
};

// Both arrays start as 999, a value no signal here contains, so cells that were not written can be
// recognised. The size uses at least one column, which keeps it valid for zero or negative counts
// and leaves a cell to inspect.
Envelope envelope(TSignal& signal, int start, int n, int columns, int offset = 0,
                  int marker = kMarker) {
    Envelope e{std::vector<int>(offset + std::max(columns, 1), 999),
               std::vector<int>(offset + std::max(columns, 1), 999)};
    signal.getChannel(0)->getEnvelope(start, n, e.mins.data(), e.maxs.data(), offset, columns,
                                      marker);
    return e;
}

TEST(TChannelEnvelope, ColumnSpansSpreadTheRemainderAndOverlapByOneSample) {
    // n = 10 over 3 columns: spans end after 3, 6 and 10 samples, and each
    // column after the first starts at the previous span's last sample.
    MemorySignal signal = rampBlock();
    // Sample 20 has value 20, so the columns cover 20 to 22, 22 to 25 and 25 to 29.
    const Envelope e = envelope(signal, 20, 10, 3);
    EXPECT_EQ(e.mins, (std::vector<int>{20, 22, 25}));
    EXPECT_EQ(e.maxs, (std::vector<int>{22, 25, 29}));
}

TEST(TChannelEnvelope, MoreThanSixteenSamplesPerColumnAreStrided) {
    // n = 100 over 2 columns: stride 4; column 0 reads 0, 4, ..., 48,
    // column 1 starts from the value at 48 and reads 49, 53, ..., 97.
    MemorySignal signal = blockWith({{48, 50}, {50, 120}, {97, -60}, {99, -100}, {46, -90}});
    // The 50 at position 48 counts in both columns. The values at 46, 50 and 99 fall between
    // strides and must not appear, while the -60 at 97 is read.
    const Envelope e = envelope(signal, 0, 100, 2);
    EXPECT_EQ(e.mins, (std::vector<int>{0, -60}));
    EXPECT_EQ(e.maxs, (std::vector<int>{50, 50}));
}

TEST(TChannelEnvelope, StrideIsOneUpToSixteenSamplesPerColumn) {
    MemorySignal signal = blockWith({{15, 70}, {31, 71}});
    // 32 samples over 2 columns make 16 each, still read one by one, so the peaks on the last
    // sample of each column are found.
    const Envelope sixteen = envelope(signal, 0, 32, 2);
    EXPECT_EQ(sixteen.maxs, (std::vector<int>{70, 71}));
    // 17 per column: stride 2, so the odd positions 15 and 31 are skipped.
    const Envelope seventeen = envelope(signal, 0, 34, 2);
    EXPECT_EQ(seventeen.maxs, (std::vector<int>{0, 0}));
}

TEST(TChannelEnvelope, AMarkerIsReplacedByItsSuccessorUnchecked) {
    MemorySignal signal = blockWith({{0, kMarker}, {1, 33}, {5, kMarker}, {6, kMarker}});
    // The marker at 0 gives way to the 33 after it. The one at 5 is replaced by sample 6, itself a
    // marker, which is taken as it is and becomes the minimum.
    const Envelope e = envelope(signal, 0, 8, 1);
    EXPECT_EQ(e.maxs[0], 33);
    EXPECT_EQ(e.mins[0], kMarker);
    const Envelope spikeFree = envelope(signal, 0, 4, 1);
    EXPECT_EQ(spikeFree.mins[0], 0);
    EXPECT_EQ(spikeFree.maxs[0], 33);
}

TEST(TChannelEnvelope, AMarkerOnTheLastSampleReadsPastTheSignal) {
    MemorySignal signal = blockWith({{TSignal::kBlockSize - 1, kMarker}});
    // The replacement would come from one past the block, which reads as 0, so both extremes are
    // 0.
    const Envelope e = envelope(signal, TSignal::kBlockSize - 2, 2, 1);
    EXPECT_EQ(e.mins[0], 0);
    EXPECT_EQ(e.maxs[0], 0);
}

TEST(TChannelEnvelope, WritesFromTheOffset) {
    MemorySignal signal = rampBlock();
    // Offset 3 leaves three cells at 999; the columns then cover samples 0 to 1 and 1 to 3.
    const Envelope e = envelope(signal, 0, 4, 2, 3);
    EXPECT_EQ(e.mins, (std::vector<int>{999, 999, 999, 0, 1}));
    EXPECT_EQ(e.maxs, (std::vector<int>{999, 999, 999, 1, 3}));
}

TEST(TChannelEnvelope, WritesNothingWithoutAtLeastOneSamplePerColumn) {
    MemorySignal signal = rampBlock();
    struct Case {
        int n, columns;
    };
    // Fewer samples than columns, no samples, no columns, and a negative value for each argument.
    for (const Case& c : {Case{2, 3}, Case{0, 3}, Case{5, 0}, Case{-4, 2}, Case{5, -1}}) {
        const Envelope e = envelope(signal, 0, c.n, c.columns);
        for (std::size_t i = 0; i < e.mins.size(); ++i) {
            EXPECT_EQ(e.mins[i], 999) << c.n << "/" << c.columns;
            EXPECT_EQ(e.maxs[i], 999) << c.n << "/" << c.columns;
        }
    }
}

}  // namespace

/*
 * Tests the two filters that bracket signal filtering in a recording with pacemaker markers: the
 * first replaces each marker by a value made from its neighbours, the second puts markers back by
 * looking at a reference recording. Each filter runs inside a generated signal, first alone and
 * then in a chain with a convolution filter between them. The copy stage must take its reference
 * from the untouched recording, because the removal stage has already erased the markers from the
 * signal it passes on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/detection/DisplayFilterTables.h"
#include "engine/detection/TConvolutionFilter.h"
#include "engine/detection/TGeneratedSignal.h"
#include "engine/detection/TPacemakerCopyFilter.h"
#include "engine/detection/TPacemakerRemovalFilter.h"
#include "tests/support/MemorySignal.h"

namespace {

using Signal8 = TGeneratedSignal<signed char, signed char>;

std::vector<int> firstSamples(TSignal& signal, int channel, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(signal.getSample(channel, i));
    return out;
}

// Zeros fill the input up to the requested length, here one whole block. The neighbour after the
// listed samples is therefore a real 0.
std::vector<int> padded(std::vector<int> v, std::size_t n) {
    v.resize(n, 0);
    return v;
}

}  // namespace

TEST(TPacemakerRemovalFilterTest, MarkerBecomesTheMeanOfItsNeighbours) {
    struct Case {
        std::vector<int> input;
        std::vector<int> expected;
    };
    // Both neighbours are read from the source, not from the output. In the third case the markers
    // become (10 - 128) / 2 = -59 and (-128 + 20) / 2 = -54; using the fresh -59 for the second
    // would give -19. Halves are cut toward zero, so -7 and 0 give -3.
    const Case cases[] = {
        {{10, -128, 20}, {10, 15, 20}},
        {{-7, -128, 0}, {-7, -3, 0}},
        {{10, -128, -128, 20}, {10, -59, -54, 20}},
        {{-128, 40}, {20, 40}},  // nothing before sample 0
    };
    TPacemakerRemovalFilter removal(-128);
    for (const Case& c : cases) {
        MemorySignal source(250, {padded(c.input, 4096)});
        Signal8 out(&source, &removal);
        EXPECT_EQ(firstSamples(out, 0, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(TPacemakerRemovalFilterTest, NeighboursAcrossBlockEdges) {
    std::vector<int> input(2 * 4096, 0);
    input[4094] = 30;
    // This marker is the last sample of block 0, so its right neighbour lies in block 1: (30 + 50)
    // / 2 = 40. The one at 4097 lies between 50 and 0 and gives 25.
    input[4095] = -128;
    input[4096] = 50;
    input[4097] = -128;
    MemorySignal source(250, {input});
    TPacemakerRemovalFilter removal(-128);
    Signal8 out(&source, &removal);
    EXPECT_EQ(out.getSample(0, 4095), 40);
    EXPECT_EQ(out.getSample(0, 4097), 25);
    EXPECT_EQ(out.getSample(0, 8191), 0);
}

TEST(TPacemakerCopyFilterTest, RestoresMarkersOfMaskedChannelsOnly) {
    std::vector<int> reference(4096, 5);
    reference[10] = -128;
    std::vector<int> filtered(4096, 9);
    filtered[20] = -128;  // a filtered -128 stays where the reference has none
    MemorySignal recording(250, {reference, reference});
    MemorySignal input(250, {filtered, filtered});
    struct Case {
        int mask;
        int channel;
        bool restored;
    };
    // Bit c of the mask switches channel c on: 0x2 restores channel 1 but not channel 0, and a
    // mask of 0 restores nothing.
    const Case cases[] = {{0xFFFF, 0, true}, {0xFFFF, 1, true}, {0x1, 1, false},
                          {0x2, 1, true},    {0, 0, false},     {1 << 1, 0, false}};
    for (const Case& c : cases) {
        TPacemakerCopyFilter copy(-128, &recording, c.mask);
        Signal8 out(&input, &copy);
        EXPECT_EQ(out.getSample(c.channel, 10), c.restored ? -128 : 9)
            << c.mask << " " << c.channel;
        EXPECT_EQ(out.getSample(c.channel, 20), -128);
        EXPECT_EQ(out.getSample(c.channel, 30), 9);
    }
    // By now every copy filter has been destroyed, and none may have kept a reference to a block
    // of the recording.
    EXPECT_EQ(recording.getBlockRefCount(0, 0), 0);
}

TEST(TPacemakerFiltersTest, RemovalFirAndCopyKeepSpikesExactly) {
    std::vector<int> ecg(3 * 4096);
    // The positions include 4095 and 4096, two markers side by side across a block edge, and 12000
    // in the last block.
    std::vector<int> spikes{100, 4095, 4096, 7000, 12000};
    // The background runs from -50 to 58, so before filtering only the listed spikes hold -128.
    for (std::size_t i = 0; i < ecg.size(); ++i) ecg[i] = static_cast<int>(i % 37) * 3 - 50;
    for (int s : spikes) ecg[static_cast<std::size_t>(s)] = -128;
    MemorySignal recording(250, {ecg});
    TPacemakerRemovalFilter removal(-128);
    Signal8 removed(&recording, &removal);
    TConvolutionFilter<signed char, signed char> notch(notch50HzTaps());
    Signal8 filtered(&removed, &notch);
    // The chain is removal, convolution, copy. Without the first step the filter would smear each
    // -128 over its neighbours, and without the last the spikes would be gone.
    TPacemakerCopyFilter copy(-128, &recording, 0xFFFF);
    Signal8 restored(&filtered, &copy);
    std::vector<int> found;
    for (int i = 0; i < restored.getSampleCount(); ++i)
        if (restored.getSample(0, i) == -128) found.push_back(i);
    // Comparing whole lists catches a lost spike, a shifted one and a filtered sample that happens
    // to land on -128.
    EXPECT_EQ(found, spikes);
}

/*
 * Checks how the marker search walks a signal: channel by channel, over a half-open range of
 * samples, with 0 as the answer when nothing matches.
 */
#include "model/TPacemakerFinder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/MemorySignal.h"

namespace {

// A negative position leaves that channel without a marker. The other samples are 3, so a search
// for -128 can only stop at a marker.
MemorySignal twoChannels(int markerOn0, int markerOn1) {
    std::vector<std::vector<int>> samples(2, std::vector<int>(TSignal::kBlockSize, 3));
    if (markerOn0 >= 0) samples[0][static_cast<std::size_t>(markerOn0)] = -128;
    if (markerOn1 >= 0) samples[1][static_cast<std::size_t>(markerOn1)] = -128;
    return MemorySignal(250, samples);
}

TEST(TPacemakerFinder, ChannelZeroIsSearchedFirst) {
    MemorySignal signal = twoChannels(900, 500);
    // Channel 1 has the earlier marker, at 500, but channel order wins over sample order.
    EXPECT_EQ(TPacemakerFinder(&signal, -128).findMarker(0, 1000), 900);
}

TEST(TPacemakerFinder, LaterChannelsWhenTheFirstHasNone) {
    MemorySignal signal = twoChannels(-1, 500);
    EXPECT_EQ(TPacemakerFinder(&signal, -128).findMarker(0, 1000), 500);
}

TEST(TPacemakerFinder, TheRangeEndIsExcludedAndNothingFoundIsZero) {
    MemorySignal signal = twoChannels(900, -1);
    const TPacemakerFinder finder(&signal, -128);
    EXPECT_EQ(finder.findMarker(0, 900), 0);
    EXPECT_EQ(finder.findMarker(900, 901), 900);
    EXPECT_EQ(finder.findMarker(901, 4000), 0);
    EXPECT_EQ(TPacemakerFinder(&signal, TSignal::kNoMarker).findMarker(0, 4000), 0);
}

}  // namespace

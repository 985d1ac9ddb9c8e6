/*
 * Checks how the recorded range of samples is cut to a window and given in the window's own
 * indices, with the end exclusive. Bare spans are tried first, then one taken from a signal.
 */
#include "components/RecordedSpan.h"

#include <gtest/gtest.h>

#include "components/support/ComponentFixtures.h"

TEST(RecordedSpanWindow, KeepsTheRecordedPartOfAWindow) {
    struct Case {
        RecordedSpan span;
        long long first;
        int count;
        RecordedSpan expected;
    };
    // A window from -30 meets recorded sample 0 at its index 30. An empty result has equal ends,
    // at 0 or at the window's length.
    const Case cases[] = {
        {{0, 1000}, 0, 100, {0, 100}},       // inside
        {{0, 1000}, 950, 100, {0, 50}},      // past the end
        {{0, 1000}, -30, 100, {30, 100}},    // before the start
        {{0, 1000}, -30, 2000, {30, 1030}},  // both
        {{0, 1000}, 1000, 100, {0, 0}},      // wholly after
        {{0, 1000}, -200, 100, {100, 100}},  // wholly before
        {{0, 1000}, 0, -5, {0, 0}},          // no window
        {{}, 5000, 100, {0, 100}},           // unbounded: held whole
    };
    for (const Case& c : cases) {
        const RecordedSpan w = c.span.window(c.first, c.count);
        EXPECT_EQ(w.from, c.expected.from) << c.first << " " << c.count;
        EXPECT_EQ(w.to, c.expected.to) << c.first << " " << c.count;
    }
}

TEST(RecordedSpanWindow, ASignalHoldsItsRecordedSamples) {
    auto signal = flatSignal(250, 1, 40);  // 10,000 samples, 8192 in whole blocks
    // Samples 8000 to 8499 pass the last whole block at 8192 and still count as recorded.
    EXPECT_EQ(RecordedSpan::of(*signal, 8000, 500).to, 500);
    const RecordedSpan span = RecordedSpan::of(*signal, 9900, 500);
    EXPECT_EQ(span.from, 0);
    EXPECT_EQ(span.to, 100);
    EXPECT_TRUE(span.holds(99));
    EXPECT_FALSE(span.holds(100));
    EXPECT_EQ(span.nearest(300), 99);
    EXPECT_EQ(span.nearest(-4), 0);
}

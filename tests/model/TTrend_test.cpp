/*
 * Checks that a trend is a plain list of time and value pairs, kept as added and not sorted, in
 * which setValue leaves the time alone.
 */
#include "model/TTrend.h"

#include <gtest/gtest.h>

namespace {

TEST(TTrend, KeepsPointsInTheOrderAdded) {
    TTrend trend(0, "");
    EXPECT_EQ(trend.kind, TResult::kindTrend);
    EXPECT_EQ(trend.getCount(), 0);
    trend.add(5.0, 50.0);
    trend.add(1.0, 10.0);  // earlier time, still appended last
    ASSERT_EQ(trend.getCount(), 2);
    EXPECT_EQ(trend.getTime(0), 5.0);
    EXPECT_EQ(trend.getValue(1), 10.0);
    trend.setValue(1, 11.0);
    EXPECT_EQ(trend.getValue(1), 11.0);
    EXPECT_EQ(trend.getTime(1), 1.0);
    trend.clear();
    EXPECT_EQ(trend.getCount(), 0);
}

TEST(TTrend, OutOfRangeIndexesReadZeroAndIgnoreWrites) {
    TTrend trend(0, "");
    trend.add(1.0, 2.0);
    // With one point stored, 1 is the first index past the end.
    for (int index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(trend.getTime(index), 0.0);
        EXPECT_EQ(trend.getValue(index), 0.0);
        trend.setValue(index, 9.0);
    }
    // The ignored writes must neither add a point nor change the stored one.
    EXPECT_EQ(trend.getCount(), 1);
    EXPECT_EQ(trend.getValue(0), 2.0);
}

}  // namespace

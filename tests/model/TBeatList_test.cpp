/*
 * Checks the index reads, writes, deletion and time searches of TBeatList on a MemoryBeatList that
 * the test builds. A beat's id is its index in the list, counted from 0, so expectations name
 * beats by id. Reads and searches return whether a beat was found and hand it back through a
 * reference, which must stay as it was when they fail. The searches bisect on start time, so the
 * search tests add beats in ascending order.
 */
#include "model/TBeatList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "tests/support/MemoryBeatList.h"

namespace {

// Beats at the given start times, each `duration` long.
void fill(MemoryBeatList& list, std::initializer_list<double> times, double duration = 0.5) {
    for (double t : times) {
        TBeat beat;
        beat.time = t;
        beat.duration = duration;
        list.addBeat(beat);
    }
}

// A beat the searches must not report when they fail on an empty list.
TBeat marker() {
    TBeat beat;
    beat.id = 99;
    beat.time = 42.0;
    return beat;
}

}  // namespace

TEST(TBeatList, ReadsSetIdSignalAndCounted) {
    MemoryBeatList list;
    TBeat stored;
    stored.id = 55;  // not consulted by addBeat
    stored.time = 1.0;
    // The same beat goes in twice and gets 0, then 1: the return value is the new index, whatever
    // id the beat carries.
    EXPECT_EQ(list.addBeat(stored), 0);
    EXPECT_EQ(list.addBeat(stored), 1);

    TBeat read = marker();
    ASSERT_TRUE(list.getBeat(1, read));
    EXPECT_EQ(read.id, 1);
    EXPECT_EQ(read.time, 1.0);
    EXPECT_TRUE(read.counted);

    read = marker();
    // With two beats stored, 2 is the first index past the end. Both failed reads must leave the
    // marker's id 99 in place.
    EXPECT_FALSE(list.getBeat(2, read));
    EXPECT_FALSE(list.getBeat(-1, read));
    EXPECT_EQ(read.id, 99);
}

TEST(TBeatList, NeighbourReads) {
    MemoryBeatList list;
    fill(list, {1.0, 2.0, 3.0});
    TBeat beat;
    ASSERT_TRUE(list.getFirstBeat(beat));
    EXPECT_EQ(beat.time, 1.0);
    ASSERT_TRUE(list.getLastBeat(beat));
    EXPECT_EQ(beat.id, 2);
    ASSERT_TRUE(list.getNextBeat(0, beat));
    EXPECT_EQ(beat.id, 1);
    ASSERT_TRUE(list.getPreviousBeat(2, beat));
    EXPECT_EQ(beat.id, 1);
    EXPECT_FALSE(list.getNextBeat(2, beat));
    EXPECT_FALSE(list.getPreviousBeat(0, beat));
    // This is the largest int, so index + 1 would overflow; the call must still report that no
    // beat follows.
    EXPECT_FALSE(list.getNextBeat(2147483647, beat));
}

TEST(TBeatList, SetBeatWritesOnlyExistingIndexes) {
    MemoryBeatList list;
    fill(list, {1.0, 2.0});
    TBeat beat;
    beat.time = 9.0;
    // -1 and 2 lie just outside the two stored indexes. A write at 2 must not append, so the count
    // stays 2.
    for (int id : {-1, 2}) {
        beat.id = id;
        list.setBeat(beat);
    }
    EXPECT_EQ(list.getCount(), 2);
    beat.id = 1;
    list.setBeat(beat);
    TBeat read;
    list.getBeat(1, read);
    EXPECT_EQ(read.time, 9.0);
}

TEST(TBeatList, UndeleteLeavesTheBeatUnclassified) {
    MemoryBeatList list;
    TBeat beat;
    beat.classId = 4;
    beat.setValue(TBeat::RR, 0.7);
    list.addBeat(beat);

    list.deleteBeat(0);
    TBeat read;
    list.getBeat(0, read);
    EXPECT_EQ(read.classId, -1);
    EXPECT_FALSE(read.counted);
    EXPECT_EQ(read.getValue(TBeat::RR), 0.7);

    // Deletion overwrote class 4 with -1, so the old class cannot come back: the beat is counted
    // again but has class 0.
    list.undeleteBeat(0);
    list.getBeat(0, read);
    EXPECT_EQ(read.classId, 0);
    EXPECT_TRUE(read.counted);

    list.deleteBeat(1);  // out of range: nothing
    list.undeleteBeat(-1);
    EXPECT_EQ(list.getCount(), 1);
}

TEST(TBeatList, SearchesOnAnEmptyListLeaveTheBeat) {
    MemoryBeatList list;
    TBeat beat = marker();
    EXPECT_FALSE(list.findBeatAt(1.0, beat));
    EXPECT_FALSE(list.findFirstAfter(1.0, beat));
    EXPECT_FALSE(list.findLastBefore(1.0, beat));
    EXPECT_FALSE(list.nextCountedBeat(-1, beat));
    EXPECT_FALSE(list.previousCountedBeat(0, beat));
    EXPECT_EQ(beat.id, 99);
    EXPECT_EQ(beat.time, 42.0);
    EXPECT_EQ(list.getEndTime(), 0.0);
}

// One row of the search table. The member pointer lets the three searches, which share a
// signature, run through one test body.
struct SearchCase {
    const char* name;
    bool (TBeatList::*search)(double, TBeat&) const;
    double t;
    int expectedId;  // -1: not found
};

class TBeatListSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TBeatListSearch, FindsExactlyTheSpecifiedBeat) {
    const SearchCase& c = GetParam();
    MemoryBeatList list;
    fill(list, {1.0, 2.0});
    TBeat beat;
    const bool found = (list.*c.search)(c.t, beat);
    EXPECT_EQ(found, c.expectedId >= 0) << c.name << " at " << c.t;
    // After a failed search the beat still has its default id 0, which would pass for the first
    // beat, so the id is compared only on a hit.
    if (found) {
        EXPECT_EQ(beat.id, c.expectedId) << c.name << " at " << c.t;
    }
}

// Beats at 1.0 s and 2.0 s, 0.5 s long: extents [1.0, 1.5) and [2.0, 2.5).
INSTANTIATE_TEST_SUITE_P(
    TwoBeats, TBeatListSearch,
    ::testing::Values(SearchCase{"findBeatAt", &TBeatList::findBeatAt, 1.0, 0},
                      SearchCase{"findBeatAt", &TBeatList::findBeatAt, 1.499, 0},
                      SearchCase{"findBeatAt", &TBeatList::findBeatAt, 1.5, -1},
                      SearchCase{"findBeatAt", &TBeatList::findBeatAt, 0.999, -1},
                      SearchCase{"findBeatAt", &TBeatList::findBeatAt, 2.25, 1},
                      SearchCase{"findBeatAt", &TBeatList::findBeatAt, 2.5, -1},
                      SearchCase{"findFirstAfter", &TBeatList::findFirstAfter, 0.0, 0},
                      SearchCase{"findFirstAfter", &TBeatList::findFirstAfter, 1.0, 1},
                      SearchCase{"findFirstAfter", &TBeatList::findFirstAfter, 1.7, 1},
                      SearchCase{"findFirstAfter", &TBeatList::findFirstAfter, 2.0, -1},
                      SearchCase{"findLastBefore", &TBeatList::findLastBefore, 2.0, 0},
                      SearchCase{"findLastBefore", &TBeatList::findLastBefore, 1.0, -1},
                      SearchCase{"findLastBefore", &TBeatList::findLastBefore, 2.001, 1},
                      SearchCase{"findLastBefore", &TBeatList::findLastBefore, 99.0, 1}));

TEST(TBeatList, BisectionsOverALongListCostLogarithmicReads) {
    MemoryBeatList list;
    for (int i = 0; i < 1000; ++i) {
        TBeat beat;
        beat.time = i * 0.8;
        beat.duration = 0.1;
        list.addBeat(beat);
    }
    // Both ends, their neighbours and a beat near the middle: the places where a wrong bisection
    // bound shows first.
    for (int target : {0, 1, 499, 998, 999}) {
        // The same product as in the fill loop, so t equals the stored start exactly. The strict
        // searches below depend on that: a slightly larger t would make findLastBefore return the
        // target itself.
        const double t = target * 0.8;
        TBeat beat;
        ASSERT_TRUE(list.findBeatAt(t + 0.05, beat));
        EXPECT_EQ(beat.id, target);
        if (target < 999) {
            ASSERT_TRUE(list.findFirstAfter(t, beat));
            EXPECT_EQ(beat.id, target + 1);
        }
        if (target > 0) {
            ASSERT_TRUE(list.findLastBefore(t, beat));
            EXPECT_EQ(beat.id, target - 1);
        }
    }
    // The counter has been running through the searches above, so only the difference belongs to
    // the next one.
    const int before = list.getReadCount();
    TBeat beat;
    list.findFirstAfter(400.0, beat);
    // Halving 1000 beats takes at most 10 probes, since 2^10 = 1024; the limit leaves room for one
    // more read.
    EXPECT_LE(list.getReadCount() - before, 11);
}

TEST(TBeatList, OverlappingExtentsGiveTheFirstBeatTheBisectionMeets) {
    MemoryBeatList list;
    fill(list, {1.0, 1.2, 1.4}, 1.0);  // 1.5 lies in all three extents
    TBeat beat;
    // The first probe of three beats is index 1, whose extent [1.2, 2.2) holds 1.5, so the search
    // stops there although beat 0 also matches.
    ASSERT_TRUE(list.findBeatAt(1.5, beat));
    EXPECT_EQ(beat.id, 1);  // the middle probe, not the earliest beat
}

TEST(TBeatList, CountedStepsSkipDeletedBeats) {
    MemoryBeatList list;
    fill(list, {1.0, 2.0, 3.0, 4.0, 5.0});
    // Beats 0 and 2 stay counted, which leaves a single gap at 1 and a deleted run at the end.
    list.deleteBeat(1);
    list.deleteBeat(3);
    list.deleteBeat(4);
    TBeat beat;
    ASSERT_TRUE(list.nextCountedBeat(0, beat));
    EXPECT_EQ(beat.id, 2);
    EXPECT_FALSE(list.nextCountedBeat(2, beat));  // only deleted beats follow
    ASSERT_TRUE(list.previousCountedBeat(4, beat));
    EXPECT_EQ(beat.id, 2);
    ASSERT_TRUE(list.previousCountedBeat(2, beat));  // the beat at index is not looked at
    EXPECT_EQ(beat.id, 0);
    EXPECT_FALSE(list.previousCountedBeat(0, beat));
    // Starting from -1 makes index 0 the first one looked at, which is how to get the first
    // counted beat.
    ASSERT_TRUE(list.nextCountedBeat(-1, beat));
    EXPECT_EQ(beat.id, 0);
}

TEST(TBeatList, EndTimeIsTheStartOfTheLastBeatCountedOrNot) {
    MemoryBeatList list;
    // The last beat runs from 7.5 to 9.5 and is then deleted; a result of 7.5 shows that neither
    // its duration nor its deletion matters.
    fill(list, {1.0, 7.5}, 2.0);
    list.deleteBeat(1);
    EXPECT_EQ(list.getEndTime(), 7.5);
}

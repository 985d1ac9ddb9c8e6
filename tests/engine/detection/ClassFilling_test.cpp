// Filling the classes of a run in beat order: the same members, sums and beat
// records as adding each class's beats class after class, one report per
// whole class.
#include "engine/detection/ClassFilling.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kBeats = 60;

// Two channels of uneven samples, so every beat's pattern differs.
std::vector<std::vector<int>> unevenSamples() {
    std::vector<std::vector<int>> channels(2, std::vector<int>(kBeats * 250 + 500));
    for (std::size_t c = 0; c < channels.size(); ++c)
        for (std::size_t i = 0; i < channels[c].size(); ++i)
            channels[c][i] = static_cast<int>((i * (7 + c) + i * i % 13) % 90) - 45;
    return channels;
}

struct Study {
    Study() : signal(250, unevenSamples()), beats(&signal), classes(&signal, &beats) {
        for (int i = 0; i < kBeats; ++i) {
            TBeat beat(i, &signal);
            const double t = 1.0 + i;
            beat.time = t - 0.1;
            beat.setValue(TBeat::RR, 0.7 + 0.01 * (i % 9));
            beat.setValue(TBeat::REFERENCE_RR, 0.8);
            for (int c = 0; c < 2; ++c) {
                beat.setChannelValue(c, TBeat::FIDUCIAL, t + 0.004 * c);
                beat.setChannelValue(c, TBeat::QRS_POLARITY, i % 4 == 0 ? -1 : 1);
                if (i % 5 != 0) beat.setChannelValue(c, TBeat::QRS_WIDTH, 0.06 + 0.001 * i);
            }
            beats.addBeat(beat);
        }
    }
    MemorySignal signal;
    MemoryBeatList beats;
    MemoryBeatClassification classes;
};

// Class 9 holds every third beat, class 4 the rest but the last, class 2 the
// last alone, class 7 none; largest first, as a run hands them over.
struct Members {
    Members() {
        for (int i = 0; i < kBeats - 1; ++i) (i % 3 == 0 ? nine : four).push_back(i);
        two.push_back(kBeats - 1);
    }
    std::vector<ClassMembers> list() const {
        return {{4, &four}, {9, &nine}, {2, &two}, {7, &none}};
    }
    std::vector<int> four, nine, two, none;
};

TEST(ClassFillingTest, BeatOrderGivesTheClassesOfClassAfterClassBitForBit) {
    useTestTypeLabels();
    const Members members;
    Study byClass;
    for (const ClassMembers& m : members.list()) {
        TBeatClass* c = byClass.classes.createClass(m.classId);
        for (int id : *m.beatIds) c->addBeat(id);
    }
    Study byBeat;
    fillClassesInBeatOrder(byBeat.classes, members.list(), nullptr);

    ASSERT_EQ(byBeat.classes.getClassCount(), 4);
    for (const ClassMembers& m : members.list()) {
        const TBeatClass* expected = byClass.classes.getClass(m.classId);
        const TBeatClass* filled = byBeat.classes.getClass(m.classId);
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->getBeatIds(), expected->getBeatIds());
        EXPECT_EQ(filled->getRRSum(), expected->getRRSum());
        EXPECT_EQ(filled->getRRDeviationSum(), expected->getRRDeviationSum());
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(filled->getPatternSum(c), expected->getPatternSum(c));
            EXPECT_EQ(filled->getQRSWidthSum(c), expected->getQRSWidthSum(c));
            EXPECT_EQ(filled->getPolaritySum(c), expected->getPolaritySum(c));
        }
    }
    TBeat a;
    TBeat b;
    for (int i = 0; i < kBeats; ++i) {
        ASSERT_TRUE(byClass.beats.getBeat(i, a));
        ASSERT_TRUE(byBeat.beats.getBeat(i, b));
        EXPECT_EQ(b.classId, a.classId) << i;
    }
}

TEST(ClassFillingTest, EachWholeClassIsToldOnceAndAnExistingClassIsKept) {
    useTestTypeLabels();
    const Members members;
    Study study;
    TBeatClass* existing = study.classes.createClass(9);
    std::vector<std::pair<int, int>> told;
    // The classes whole at each report.
    std::vector<std::vector<int>> whole;
    fillClassesInBeatOrder(study.classes, members.list(), [&](int filled, int total) {
        told.emplace_back(filled, total);
        std::vector<int> now;
        for (const ClassMembers& m : members.list())
            if (study.classes.getClass(m.classId)->getBeatCount() ==
                static_cast<int>(m.beatIds->size()))
                now.push_back(m.classId);
        whole.push_back(now);
    });
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // The empty class is whole from the start; the others as their last beat joins.
    EXPECT_EQ(whole, (std::vector<std::vector<int>>{{7}, {9, 7}, {4, 9, 7}, {4, 9, 2, 7}}));
    EXPECT_EQ(study.classes.getClass(9), existing);
    ASSERT_NE(study.classes.getClass(7), nullptr);
    EXPECT_EQ(study.classes.getClass(7)->getBeatCount(), 0);
}

}  // namespace

/*
 * Checks which beats a beat averager accepts, how long it keeps them and what average pattern it
 * returns. A test sets up a ClusterScene, draws a known triangle into its signal with regularBeat
 * and hands the returned beat to addBeat, whose result tells whether the beat was averaged. Since
 * the triangle's height depends on the channel, the expected average can be worked out by hand.
 * The classification is part of the scene because a beat's class can exclude it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/detection/TBeatAverager.h"
#include "model/TBeatClass.h"
#include "tests/engine/detection/support/ClusterScene.h"

namespace {

// Writes a triangle peaking at the R time on every channel (height per channel
// 10 x (channel + 1)) and returns a regular upright beat at that time.
TBeat regularBeat(ClusterScene& scene, double rTime, double rr = 0.8, double referenceRR = 0.8) {
    // Cuts off to a whole sample: 1.05 s at 250 Hz is 262.5 and lands on 262. The triangle reaches
    // 5 samples to each side, so the R time must leave that room inside the signal.
    const int r = static_cast<int>(rTime * ClusterScene::kRate);
    for (int c = 0; c < scene.signal()->getChannelCount(); ++c)
        for (int d = -5; d <= 5; ++d)
            scene.ecgSignal().set(c, r + d, 10.0 * (c + 1) * (5 - std::abs(d)));
    TBeat beat(0, scene.signal());
    // The beat starts 0.05 s before its R point. The averager's time window goes by this start and
    // not by the R time.
    beat.time = rTime - 0.05;
    beat.setValue(TBeat::RR, rr);
    beat.setValue(TBeat::REFERENCE_RR, referenceRR);
    for (int c = 0; c < scene.signal()->getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::R_WAVE, rTime);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, 1.0);
    }
    return beat;
}

}  // namespace

TEST(BeatAveragerTest, WindowAtTwoHundredFiftyHertzStartsThreeTenthsBeforeR) {
    ClusterScene scene(2);
    TBeatAverager averager(scene.signal(), &scene.classification(), 20.0);
    // At 250 Hz, 200 samples are 0.8 s, and the 75 before R are 0.3 s.
    EXPECT_EQ(averager.getBeatLength(), 200);
    EXPECT_EQ(averager.getPreSamples(), 75);
    ASSERT_TRUE(averager.addBeat(regularBeat(scene, 2.0)));
    const VectorPropio channel1 = averager.getAverageBeat(1);
    ASSERT_EQ(channel1.count(), 200);
    // The peak (100 before the mean is removed) sits at the R point.
    // Channel 1's triangle sums to 20 x (5 + 2 x (4 + 3 + 2 + 1)) = 500.
    const double mean = 500.0 / 200.0;
    // Channel 1 peaks at 10 x 2 x 5 = 100. The 500 / 200 = 2.5 mean is taken off everywhere,
    // leaving 97.5 at the R point and -2.5 where the signal is flat.
    EXPECT_NEAR(channel1[75], 100.0 - mean, 1e-12);
    EXPECT_NEAR(channel1[0], -mean, 1e-12);
    EXPECT_EQ(averager.getAverageBeat(2).count(), 200);  // no such channel: zeros
    EXPECT_EQ(averager.getAverageBeat(-1)[0], 0.0);
}

TEST(BeatAveragerTest, BeatsLeaveTheWindowExactlyAtTimeWindow) {
    ClusterScene scene(1, 8);
    TBeatAverager averager(scene.signal(), &scene.classification(), 20.0);
    TBeat first = regularBeat(scene, 1.05);  // time 1.0
    averager.addBeat(first);
    averager.addBeat(regularBeat(scene, 20.9));  // time 20.85: first still kept
    EXPECT_EQ(averager.getKeptBeatCount(), 2);
    averager.addBeat(regularBeat(scene, 21.05));  // time 21.0: exactly 20 s after the first
    // The third beat came in and the first went out, so the count stays at 2. At exactly 20 s a
    // beat is already too old, while at 19.85 s it was kept.
    EXPECT_EQ(averager.getKeptBeatCount(), 2);
    EXPECT_EQ(averager.getAveragedBeatCount(), 2);
}

TEST(BeatAveragerTest, OnlyRegularUprightNonVentricularBeatsAreAveraged) {
    struct Case {
        const char* what;
        double rr;
        double referenceRR;
        bool averaged;
    };
    // The limits themselves are excluded: RR must lie between 0.2 and 2.0 s, and RR / reference
    // between 0.85 and 1.2. The two RR rows have a ratio of 1, so only the RR itself can reject
    // them. A reference of 0 rejects the beat too.
    const std::vector<Case> cases = {
        {"regular", 0.8, 0.8, true},     {"RR 0.2", 0.2, 0.2, false},
        {"RR 2.0", 2.0, 2.0, false},     {"ratio 0.85", 0.85, 1.0, false},
        {"ratio 1.2", 1.2, 1.0, false},  {"no reference", 0.8, 0.0, false},
        {"ratio 0.86", 0.86, 1.0, true},
    };
    for (const Case& c : cases) {
        // A new scene and averager for each case, so no earlier beat can influence the next
        // answer.
        ClusterScene scene(1);
        TBeatAverager averager(scene.signal(), &scene.classification(), 20.0);
        EXPECT_EQ(averager.addBeat(regularBeat(scene, 2.0, c.rr, c.referenceRR)), c.averaged)
            << c.what;
    }

    ClusterScene scene(1);
    TBeatClass* ventricular = scene.classification().createClass(7);
    // Type 1 makes the class ventricular. The averager finds this through the beat's class id, so
    // the class must be in the classification it was given.
    ventricular->setLabel(1, "");
    TBeatAverager averager(scene.signal(), &scene.classification(), 20.0);
    TBeat beat = regularBeat(scene, 2.0);
    beat.classId = 7;
    EXPECT_FALSE(averager.addBeat(beat));
    beat.classId = 8;  // a class that no longer exists counts as non-ventricular
    EXPECT_TRUE(averager.addBeat(beat));
}

TEST(BeatAveragerTest, EqualUprightCountsMakeTheLowerChannelDominant) {
    ClusterScene scene(2);
    TBeatAverager averager(scene.signal(), &scene.classification(), 20.0);
    TBeat beat = regularBeat(scene, 2.0);
    averager.addBeat(beat);
    EXPECT_EQ(averager.getDominantChannel(), 0);
    // Now only channel 1 is upright. The beat is still averaged, so one upright channel is enough.
    beat.setChannelValue(0, TBeat::QRS_POLARITY, -1.0);
    // Without clearing, the beat added before would still be kept and the count below would be 2.
    averager.clear();
    averager.addBeat(beat);
    EXPECT_EQ(averager.getDominantChannel(), 1);
    EXPECT_EQ(averager.getAveragedBeatCount(), 1);
}

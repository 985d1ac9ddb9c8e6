/*
 * Runs TBeatClusterizer from begin through beatDetected to end and inspects the resulting classes.
 * Beats with a usable RR are dealt in turn to four groups, which cluster them separately; end then
 * merges the groups into group 0. In live mode classes appear while beats arrive, otherwise only
 * at the end, and both modes must finish with the same result. ClusterRun holds the scene,
 * clusterizer and progress log that most tests share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/TBeatClusterizer.h"
#include "model/TBeatClass.h"
#include "tests/engine/detection/support/ClusterScene.h"

namespace {

class ClusteringProgressLog : public IBeatClassificatorObserver {
public:
    void classificationProgress(TBeatClassificator*, const char* stage, double percent) override {
        reports.emplace_back(stage, percent);
    }
    // Stages arrive in one stream, so this picks out the percentages of one stage in the order
    // they were reported.
    std::vector<double> of(const std::string& stage) const {
        std::vector<double> values;
        for (const auto& [s, p] : reports)
            if (s == stage) values.push_back(p);
        return values;
    }
    std::vector<std::pair<std::string, double>> reports;
};

// A rhythm of normal beats with a ventricular-like beat (inverted, wide) every
// seventh and a paced one every eleventh, in 0.8 s steps.
std::vector<SceneBeat> mixedRhythm(int count) {
    std::vector<SceneBeat> beats;
    for (int k = 0; k < count; ++k) {
        // The branches below are tried in order, so a beat matching two of them takes the first: k
        // = 76 fits both the seventh and the eleventh pattern and becomes inverted, not paced.
        // Assigning a whole new SceneBeat resets the other fields, hence the time is passed on.
        SceneBeat b{.time = 1.0 + 0.8 * k};
        if (k % 7 == 6)
            b = {.time = b.time,
                 .pattern = ClusterScene::impulse(6, -1.0),
                 .rr = 0.5,
                 .polarity = -1,
                 .width = 0.16};
        else if (k % 11 == 10)
            b = {.time = b.time, .pattern = ClusterScene::impulse(12), .paced = true};
        else if (k % 3 == 0)
            b.rr = 0.82;  // small variation that stays in one cluster
        beats.push_back(b);
    }
    return beats;
}

// Reads the beat back from the scene's store, since the class id is set there and not in the copy
// the test handed in.
TBeat stored(ClusterScene& scene, int id) {
    TBeat beat;
    scene.beats().getBeat(id, beat);
    return beat;
}

struct ClusterRun {
    explicit ClusterRun(bool live, int blocks = 4)
        : scene(2, blocks), clusterizer(scene.transform(), live) {
        clusterizer.classification = &scene.classification();
        clusterizer.begin(&scene.beats(), scene.signal(), nullptr);
    }
    void feed(const SceneBeat& spec) { clusterizer.beatDetected(nullptr, scene.add(spec)); }
    void finish() {
        // The observer is attached only around end, so the log holds nothing from the feeding
        // phase.
        clusterizer.addObserver(&progress);
        clusterizer.end();
        clusterizer.removeObserver(&progress);
    }
    // Walks the classes with the classification's own cursor. Beats in the unclassified and
    // deleted classes do not show up here.
    std::vector<int> classIds() {
        std::vector<int> ids;
        for (TBeatClass* c = scene.classification().getFirstClass(); c != nullptr;
             c = scene.classification().getNextClass())
            ids.push_back(c->getId());
        return ids;
    }

    // Declared before the clusterizer because that is constructed from scene.transform(); members
    // are destroyed in reverse order, so the scene also outlives it.
    ClusterScene scene;
    TBeatClusterizer clusterizer;
    ClusteringProgressLog progress;
};

}  // namespace

TEST(ClusterizerTest, RoundRobinOverFourGroupsSkipsBeatsWithoutRR) {
    ClusterRun run(true);
    for (int k = 0; k < 4; ++k) run.feed({.time = 1.0 + k});
    EXPECT_EQ(run.classIds(), (std::vector<int>{1, 100001, 200001, 300001}));
    run.feed({.time = 5.0, .rr = 0.0});         // unclassified, turn stays at group 0
    run.feed({.time = 6.0, .counted = false});  // deleted, no group
    // Had the two skipped beats used up turns, this one would go to group 2 and open 200002
    // instead of 2.
    run.feed({.time = 7.0, .pattern = ClusterScene::impulse(9, -1.0)});  // group 0, new cluster
    EXPECT_EQ(run.classIds(), (std::vector<int>{1, 2, 100001, 200001, 300001}));
    EXPECT_EQ(run.scene.classification().getUnclassifiedClass()->getBeatIds(), std::vector<int>{4});
    EXPECT_EQ(run.scene.classification().getDeletedClass()->getBeatIds(), std::vector<int>{5});
    run.feed({.time = 8.0});  // group 1
    EXPECT_EQ(run.scene.classification().getClass(100001)->getBeatCount(), 2);
}

TEST(ClusterizerTest, MergeIsReportedAtThirdsAndClassesPerSurvivingCluster) {
    ClusterRun run(false);
    // Three shapes, each seen by every group: the groups' clusters merge to three.
    std::vector<double> pair = ClusterScene::impulse(5, std::sqrt(0.5));
    // Two equal peaks of about 0.707 give unit length, and a single impulse can line up with only
    // one of them, so the correlation stays near 0.707, too low to join.
    pair[12] = std::sqrt(0.5);
    const std::vector<std::vector<double>> shapes = {ClusterScene::impulse(9),
                                                     ClusterScene::impulse(9, -1.0), pair};
    // Eight beats in a row share a shape, so each of the four groups gets two of every shape.
    for (int k = 0; k < 24; ++k)
        run.feed({.time = 1.0 + 0.8 * k, .pattern = shapes[static_cast<std::size_t>(k / 8)]});
    EXPECT_EQ(run.scene.classification().getClassCount(), 0);  // nothing before the end
    run.finish();
    // Three groups are absorbed into the first, one report after each: 1/3, 2/3 and 3/3, with the
    // fraction cut off. The classes give the same figures because three clusters survive.
    EXPECT_EQ(run.progress.of("merge"), (std::vector<double>{33, 66, 100}));
    EXPECT_EQ(run.progress.of("classes"), (std::vector<double>{33, 66, 100}));
    // Group 0 saw every shape and opened clusters 1, 2 and 3, which absorb the rest.
    EXPECT_EQ(run.classIds(), (std::vector<int>{1, 2, 3}));
    for (int id : run.classIds())
        EXPECT_EQ(run.scene.classification().getClass(id)->getBeatCount(), 8);
}

TEST(ClusterizerTest, WithoutClusteredBeatsOnlyTheMergeIsReported) {
    ClusterRun run(false);
    run.feed({.time = 1.0, .rr = 0.0});
    run.finish();
    // The merge steps through the groups even when they are empty, whereas classes are reported
    // per surviving cluster and there is none.
    EXPECT_EQ(run.progress.of("merge"), (std::vector<double>{33, 66, 100}));
    EXPECT_TRUE(run.progress.of("classes").empty());
    EXPECT_EQ(run.scene.classification().getClassCount(), 0);
}

TEST(ClusterizerTest, NonLiveClassesHoldExactlyTheirClustersBeats) {
    ClusterRun run(false);
    for (const SceneBeat& b : mixedRhythm(60)) run.feed(b);
    run.finish();
    int members = 0;
    for (int id : run.classIds()) {
        const TBeatClass* c = run.scene.classification().getClass(id);
        const std::vector<int>& ids = c->getBeatIds();
        // A class gathers beats from four groups, so its ids must be brought back into ascending
        // order after the merge.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        for (int beatId : ids) EXPECT_EQ(stored(run.scene, beatId).classId, id);
        members += c->getBeatCount();
    }
    // Together with the class id check above, a total of 60 shows that no beat is lost or held
    // twice: 47 normal, 8 inverted and 5 paced.
    EXPECT_EQ(members, 60);
    EXPECT_EQ(run.classIds().size(), 3u);  // normal, ventricular-like, paced
}

TEST(ClusterizerTest, LiveAndNonLiveModesLeaveIdenticalClasses) {
    ClusterRun live(true);
    ClusterRun plain(false);
    for (const SceneBeat& b : mixedRhythm(80)) {
        live.feed(b);
        plain.feed(b);
    }
    live.finish();
    plain.finish();
    // The loop below looks up both runs by the same ids, so the lists have to agree before it
    // starts.
    ASSERT_EQ(live.classIds(), plain.classIds());
    for (int id : plain.classIds()) {
        const TBeatClass* a = live.scene.classification().getClass(id);
        const TBeatClass* b = plain.scene.classification().getClass(id);
        EXPECT_EQ(a->getBeatIds(), b->getBeatIds()) << id;
        EXPECT_EQ(a->getLabel(), b->getLabel()) << id;
        // The sums are compared exactly. Floating-point addition depends on order, so both modes
        // must end with sums that round identically, not merely close ones.
        EXPECT_EQ(a->getRRSum(), b->getRRSum()) << id;
        for (int c = 0; c < 2; ++c) EXPECT_EQ(a->getPatternSum(c), b->getPatternSum(c)) << id;
    }
    for (int k = 0; k < 80; ++k)
        EXPECT_EQ(stored(live.scene, k).classId, stored(plain.scene, k).classId) << k;
}

TEST(ClusterizerTest, AbortedRunLeavesTheClassificationAndFreesItsClusters) {
    ClusterScene scene(2);
    {
        TBeatClusterizer clusterizer(scene.transform(), false);
        clusterizer.classification = &scene.classification();
        clusterizer.begin(&scene.beats(), scene.signal(), nullptr);
        for (const SceneBeat& b : mixedRhythm(30)) clusterizer.beatDetected(nullptr, scene.add(b));
    }  // destroyed without end, as after an error during detection
    EXPECT_EQ(scene.classification().getClassCount(), 0);
    // Without end, non-live mode has neither created classes nor saved anything, so an interrupted
    // run leaves the classification as it was.
    EXPECT_EQ(scene.classification().getSaveCount(), 0);
}

// The labelling of beat classes: the decision table and its features, the
// dominant class, matches with earlier classes, one-beat classes, RR subtypes
// and the classificator's run around them, on small crafted classes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/detection/ClassDecisionTable.h"
#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/TBeatClassificator.h"
#include "engine/detection/TClassLabelling.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "platform/Errors.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kRate = 250;
constexpr int kChannels = 2;
constexpr int kPatternLength = 125;  // 0.5 s at 250 Hz

// Counted beats land in class 1; the labelling itself is what is tested.
class TestClassificator : public TBeatClassificator {
public:
    using TBeatClassificator::classifySingleBeat;
    using TBeatClassificator::labelClasses;
    std::vector<int> classified;

protected:
    // Only the id is noted here. No class gains the beat, so the classes a test needs are built
    // with addClass.
    void classifyBeat(const TBeat& beat) override { classified.push_back(beat.id); }
};

// Records the notices in two lists that grow together: entry i of stages and entry i of percents
// belong to the same notice. The stage is copied into a string because the pointer is only handed
// in for the call.
class ProgressLog : public IBeatClassificatorObserver {
public:
    void classificationProgress(TBeatClassificator*, const char* stage, double percent) override {
        stages.emplace_back(stage);
        percents.push_back(percent);
    }
    std::vector<std::string> stages;
    std::vector<double> percents;
};

// Gaussian pulse of width sigma (samples) 0.1 s into the window, mean removed.
enum class Shape { Narrow, Wide, Blunt, Flat };

// The pulse is centred on sample 25, which is 0.1 s at 250 Hz. The mean is removed before
// normalising, since doing it afterwards would change the length again. Flat returns early with no
// pulse written, for classes that should not resemble any other.
VectorPropio shapeOf(Shape shape) {
    VectorPropio v(kPatternLength);
    const double sigma = shape == Shape::Narrow ? 3.0 : shape == Shape::Wide ? 10.0 : 6.0;
    if (shape == Shape::Flat) return v;
    for (int i = 0; i < kPatternLength; ++i)
        v[i] = std::exp(-0.5 * (i - 25) * (i - 25) / (sigma * sigma));
    v.subtractScalar(v.mean());
    v.normalize();
    return v;
}

// The defaults describe a plainly normal class: ratio 0.8 / 0.8 = 1, width 0.08 s, narrow shape. A
// test names only what differs. A polarity of 0 means the class has no polar channel, so its width
// does not count.
struct ClassSpec {
    int id = 1;
    int members = 10;
    double meanRR = 0.8;
    double meanReferenceRR = 0.8;
    Shape shape = Shape::Narrow;
    int polarity = 1;
    double qrsWidth = 0.08;
    bool paced = false;
};

class ClassificatorTest : public ::testing::Test {
protected:
    // The classification must be set before begin, which throws without one. The classificator,
    // the beat list and the classification work on the same signal and beats, so what a test adds
    // later is seen when end runs.
    ClassificatorTest() {
        useTestTypeLabels();
        classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
        classificator.classification = classification.get();
        classificator.begin(&beats, &signal, nullptr);
    }

    // Members are `beatIds`, then made-up ids no list holds.
    TBeatClass& addClass(const ClassSpec& s, std::vector<int> ids = {}) {
        TBeatClass& c = *classification->createClass(s.id);
        // The spike can only come from a real beat, so one is added to the list and to the class
        // first. The sums set further down come after it, so they end up as the spec's figures.
        if (s.paced) c.addBeat(addPacedBeat());
        // Beats passed in count towards the member number, and made-up ids fill the rest. Class 2
        // gets ids from 200000 on, which keeps the classes' ids apart as long as a class has fewer
        // than 100000 members.
        for (int i = static_cast<int>(ids.size()); i < s.members; ++i)
            ids.push_back(100000 * s.id + i);
        c.setBeatIds(ids);
        // The sum is the shape times the member count, so dividing by the count gives the shape
        // back as the mean pattern.
        const VectorPropio sum = scaleVector(s.members, shapeOf(s.shape));
        for (int ch = 0; ch < kChannels; ++ch) {
            c.setPatternSum(ch, std::span<const double>(sum.data(), kPatternLength));
            c.setPolaritySum(ch, s.polarity * s.members);
            c.setQRSWidthSum(ch, s.qrsWidth * s.members);
        }
        c.setRRSum(s.meanRR * s.members);
        // The reference RR is not stored itself, only its distance from the RR. For means of 0.56
        // and 0.8 s and 4 members the sum is -0.96; the class then has a deviation of -0.24 s, and
        // 0.56 + 0.24 gives the reference of 0.8 s back.
        c.setRRDeviationSum((s.meanRR - s.meanReferenceRR) * s.members);
        return c;
    }

    // Appends a counted beat and returns its id.
    int addBeat(double rr, double referenceRR, double width = 0.08, int polarity = 1) {
        TBeat beat(0, &signal);
        // Beats are spaced 0.8 s apart by their position in the list, whatever RR is passed in.
        // The rhythm a test describes is therefore in the stored values and not in the times.
        beat.time = 0.8 * beats.getCount();
        beat.setValue(TBeat::RR, rr);
        beat.setValue(TBeat::REFERENCE_RR, referenceRR);
        for (int ch = 0; ch < kChannels; ++ch) {
            beat.setChannelValue(ch, TBeat::QRS_POLARITY, polarity);
            beat.setChannelValue(ch, TBeat::QRS_WIDTH, width);
        }
        return beats.addBeat(beat);
    }

    // Only the spike value is set; time, RR and width stay as the beat was constructed.
    int addPacedBeat() {
        TBeat beat(0, &signal);
        beat.setValue(TBeat::PACEMAKER_SPIKE, 40.0);
        return beats.addBeat(beat);
    }

    int typeOf(int id) { return classification->getClass(id)->getType(); }
    std::string labelOf(int id) { return classification->getClass(id)->getLabel(); }

    MemorySignal signal{kRate, std::vector<std::vector<int>>(kChannels, std::vector<int>(8192, 0))};
    MemoryBeatList beats{&signal};
    std::unique_ptr<MemoryBeatClassification> classification;
    TestClassificator classificator;
};

// --- decision table and features ---

TClassFeatures features(std::initializer_list<bool TClassFeatures::*> present) {
    // Takes pointers to members, so a case can list just the flags that hold; the others keep
    // their default.
    TClassFeatures f;
    for (auto member : present) f.*member = true;
    return f;
}

// Types are numbers here: 0 is N, 1 is V, 3 is S and 5 is U. The disabled list holds the same
// numbers.
struct RuleCase {
    const char* name;
    TClassFeatures features;
    std::vector<int> disabled;
    int expected;
};

// Rules are tried in order, and the first one that holds and whose type is enabled decides. A
// disabled type does not end the search: later rules may still give another type, and U is what
// remains when none does. Single beats cannot become V here, because those rules ask for several
// beats.
TEST(ClassDecisionTable, RulesInTheirOrderWithDisabledTypesPassedOver) {
    using F = TClassFeatures;
    const std::vector<RuleCase> cases = {
        {"normal", features({&F::normalRhythm, &F::narrowQRS, &F::normalMorphology}), {}, 0},
        {"normal, N disabled, falls to U",
         features({&F::normalRhythm, &F::narrowQRS, &F::normalMorphology, &F::severalBeats,
                   &F::frequent}),
         {0},
         5},
        {"ventricular",
         features({&F::severalBeats, &F::premature, &F::wideQRS, &F::abnormalMorphology}),
         {},
         1},
        {"ventricular needs several beats",
         features({&F::premature, &F::wideQRS, &F::abnormalMorphology}),
         {},
         5},
        {"supraventricular", features({&F::premature, &F::narrowQRS, &F::normalMorphology}), {}, 3},
        {"supraventricular, S disabled",
         features({&F::premature, &F::narrowQRS, &F::normalMorphology}),
         {3},
         5},
        {"rule 4: narrow, morphology neither", features({&F::normalRhythm, &F::narrowQRS}), {}, 0},
        {"rule 6: wide premature, morphology neither",
         features({&F::severalBeats, &F::premature, &F::wideQRS}),
         {},
         1},
        {"rule 7: premature abnormal, QRS neither",
         features({&F::severalBeats, &F::premature, &F::abnormalMorphology}),
         {},
         1},
        {"rule 7 with V disabled falls through every V rule",
         features({&F::severalBeats, &F::premature, &F::abnormalMorphology}),
         {1},
         5},
        {"rule 9: normal morphology, not premature", features({&F::normalMorphology}), {}, 0},
        {"rule 10: premature wide but normal morphology",
         features({&F::premature, &F::wideQRS, &F::normalMorphology}),
         {},
         3},
        {"rule 13: wide abnormal, not premature",
         features({&F::severalBeats, &F::wideQRS, &F::abnormalMorphology}),
         {},
         1},
        {"rule 15: several, normal rhythm, wide not",
         features({&F::severalBeats, &F::normalRhythm, &F::abnormalMorphology}),
         {},
         0},
        {"rule 16: frequent and normal rhythm",
         features({&F::frequent, &F::normalRhythm, &F::wideQRS, &F::abnormalMorphology}),
         {},
         0},
        {"nothing", TClassFeatures{}, {}, 5},
        {"U is never disabled", TClassFeatures{}, {5}, 5},
    };
    for (const RuleCase& c : cases) {
        TLabellingParameters p;
        // Switching off type 5 has no effect on the outcome, since U is the answer when no rule
        // applies.
        for (int t : c.disabled) p.disabledTypes[static_cast<std::size_t>(t)] = true;
        EXPECT_EQ(decideClassType(c.features, p), c.expected) << c.name;
    }
}

TEST(ClassDecisionTable, FeaturesUseStrictComparisonsAtEveryThreshold) {
    const TLabellingParameters p;
    // The values sit exactly on the bounds of the normal side: 0.95 correlation, 2.0 s RR, 0.95
    // ratio and 0.1 s width. None may set its flag. One member is not several, and in a list of
    // 100 beats one is not frequent either.
    TClassMeasures m{.maxCorrelation = 0.95,
                     .meanRR = 2.0,
                     .rrRatio = 0.95,
                     .maxQRSWidth = 0.1,
                     .memberCount = 1,
                     .beatListCount = 100};
    TClassFeatures f = classFeatures(m, p);
    EXPECT_FALSE(f.normalMorphology);
    EXPECT_FALSE(f.abnormalMorphology);
    EXPECT_FALSE(f.normalRhythm);
    EXPECT_FALSE(f.narrowQRS);
    EXPECT_FALSE(f.severalBeats);
    EXPECT_FALSE(f.frequent);  // 1 is not above 1 % of 100

    // Correlation 0.8 and width 0.12 s lie on the bounds of the other side and still set no flag.
    // Between the two bounds a measure is neither normal nor abnormal, neither narrow nor wide.
    // Two members are several, and 2 is above 1 % of 100.
    m = {.maxCorrelation = 0.8,
         .meanRR = 1.99,
         .rrRatio = 0.96,
         .maxQRSWidth = 0.12,
         .memberCount = 2,
         .beatListCount = 100};
    f = classFeatures(m, p);
    EXPECT_FALSE(f.abnormalMorphology);
    EXPECT_TRUE(f.normalRhythm);
    EXPECT_FALSE(f.wideQRS);
    EXPECT_TRUE(f.severalBeats);
    EXPECT_TRUE(f.frequent);

    // Correlation 0 and width 0 are below 0.8 and 0.1, but here they mean that nothing was
    // measured. A plain comparison would set abnormalMorphology and narrowQRS by mistake. The
    // ratio 0.8 is the bound for premature and is still outside it.
    m = {.maxCorrelation = 0.0, .meanRR = 0.5, .rrRatio = 0.8, .maxQRSWidth = 0.0};
    f = classFeatures(m, p);
    EXPECT_FALSE(f.abnormalMorphology);  // no correlation at all is not abnormal
    EXPECT_FALSE(f.premature);
    EXPECT_FALSE(f.narrowQRS);  // no width is not narrow

    m = {.maxCorrelation = 0.79, .rrRatio = 0.79, .maxQRSWidth = 0.121};
    f = classFeatures(m, p);
    EXPECT_TRUE(f.abnormalMorphology);
    EXPECT_TRUE(f.premature);
    EXPECT_TRUE(f.wideQRS);
}

// --- the labelling pass ---

TEST_F(ClassificatorTest, NoClassesNoReportNoSubtypeLabels) {
    ProgressLog log;
    classificator.addObserver(&log);
    const int labels = classification->getLabelCount();
    classificator.end();
    EXPECT_TRUE(log.stages.empty());
    EXPECT_EQ(classification->getLabelCount(), labels);
    // Even with nothing to label, end saves the classification once.
    EXPECT_EQ(classification->getSaveCount(), 1);
}

TEST_F(ClassificatorTest, DominantNormalVentricularAndSupraventricularClasses) {
    // Class 1 is the largest with a regular rhythm and becomes the reference. Class 2 has ratio
    // 0.5 / 0.8 = 0.625, width 0.16 s and another shape, so it is V. Class 3 has ratio 0.56 / 0.8
    // = 0.7 but a narrow QRS and the reference's shape, so it is S.
    addClass({.id = 1, .members = 50});
    addClass({.id = 2, .members = 5, .meanRR = 0.5, .shape = Shape::Wide, .qrsWidth = 0.16});
    addClass({.id = 3, .members = 4, .meanRR = 0.56, .qrsWidth = 0.07});
    classificator.end();
    EXPECT_EQ(labelOf(1), "N");
    EXPECT_EQ(labelOf(2), "V");
    EXPECT_EQ(labelOf(3), "S");
    // The U subtype labels are created whenever there are classes to label, even though no class
    // ends as U here.
    EXPECT_EQ(classification->getLabel(6), "U/RR indeterminado");
    EXPECT_EQ(classification->getLabel(9), "U/RR normal");
}

TEST_F(ClassificatorTest, DominantIsTheLargestClassWithANormalRhythm) {
    // The largest class is too fast to be the reference; the next one is.
    addClass({.id = 1,
              .members = 60,
              .meanRR = 0.45,
              .meanReferenceRR = 0.45,
              .shape = Shape::Blunt,
              .qrsWidth = 0.11});
    // The choice of the reference has a lower limit on RR that the normalRhythm feature lacks.
    // Class 1 has ratio 0.45 / 0.45 = 1 and so fails the choice on speed alone, yet its rhythm
    // still counts as normal when it is judged by the table.
    addClass({.id = 2, .members = 40});
    classificator.end();
    EXPECT_EQ(typeOf(2), 0);
    // Class 1 is judged against class 2: morphology neither, QRS neither,
    // rhythm normal and not wide: rule 8.
    EXPECT_EQ(typeOf(1), 0);
}

TEST_F(ClassificatorTest, ReferenceChoiceRatioDiffersFromTheClassRatio) {
    // (0.8 - 0.1) / 0.8 = 0.875 fails the choice, although the class ratio
    // 0.8 / 0.9 = 0.89 is not premature; the next class is chosen.
    addClass({.id = 1,
              .members = 60,
              .meanRR = 0.8,
              .meanReferenceRR = 0.9,
              .shape = Shape::Wide,
              .qrsWidth = 0.16});
    addClass({.id = 2, .members = 40});
    classificator.end();
    EXPECT_EQ(typeOf(2), 0);
    EXPECT_NE(typeOf(1), 0);
}

TEST_F(ClassificatorTest, OnlyPacedClassesTheLargestIsTheReferenceAndPaced) {
    // Both classes have a regular rhythm, but their pacing rules them out as the usual reference.
    // Class 3 is no candidate either, with a ratio of 0.625. The largest paced class then has to
    // serve, and it is still labelled P and not N.
    addClass({.id = 1, .members = 30, .paced = true});
    addClass({.id = 2, .members = 20, .paced = true});
    addClass({.id = 3, .members = 5, .meanRR = 0.5, .shape = Shape::Wide, .qrsWidth = 0.16});
    classificator.end();
    EXPECT_EQ(labelOf(1), "P");
    EXPECT_EQ(labelOf(2), "P");
    // Judged against the paced class's narrow pattern.
    EXPECT_EQ(labelOf(3), "V");
}

// The meaning of earlierMembers depends on the test: in one it is the member count of the earlier
// class, in the other the number of classes placed ahead of the matching one.
struct MatchCase {
    const char* name;
    int earlierMembers;
    std::string expected;
};

TEST_F(ClassificatorTest, MatchWithAnEarlierClassAndTheSearchEndAtOneBeatClasses) {
    // Class 2 (supraventricular by the table) precedes class 3, which has the
    // same pattern and rhythm but no polar channel, so the table alone would
    // leave it indeterminate. Its beat cannot be read, so the one-beat pass
    // leaves it too.
    for (const MatchCase& c :
         {MatchCase{"earlier class of two beats", 2, "S"},
          MatchCase{"earlier class of one beat ends the search", 1, "U/RR prematuro"}}) {
        classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
        // The assignment above destroys the previous classification, so the classificator's
        // pointer must be moved to the new one before anything else is done.
        classificator.classification = classification.get();
        addClass({.id = 1, .members = 50});
        addClass({.id = 2, .members = c.earlierMembers, .meanRR = 0.56, .qrsWidth = 0.07});
        addClass({.id = 3, .members = 1, .meanRR = 0.56, .polarity = 0});
        classificator.end();
        EXPECT_EQ(labelOf(2), "S") << c.name;
        // Class 3 has the ratio 0.56 / 0.8 = 0.7. If no match is found it remains U, and this
        // ratio gives it the premature subtype.
        EXPECT_EQ(labelOf(3), c.expected) << c.name;
    }
}

TEST_F(ClassificatorTest, TheSearchTriesAtMostThirtyEarlierClasses) {
    // Ventricular classes of another shape come first; the one that matches
    // the last class is tried 30th (a match) or 31st (too late).
    for (const MatchCase& c :
         {MatchCase{"30th tried", 29, "V"}, MatchCase{"31st tried", 30, "U/RR prematuro"}}) {
        classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
        classificator.classification = classification.get();
        addClass({.id = 1, .members = 100});
        int id = 2;
        // Sizes fall from 60 and stay above 20 (31 at the lowest), so these classes are all tried
        // before the matching one. The dominant class 1 is not counted: 29 wide classes make the
        // matching class the 30th, and 30 make it the 31st.
        for (int i = 0; i < c.earlierMembers; ++i)
            addClass({.id = id++,
                      .members = 60 - i,
                      .meanRR = 0.5,
                      .shape = Shape::Wide,
                      .qrsWidth = 0.16});
        const int like = id++;
        addClass(
            {.id = like, .members = 20, .meanRR = 0.5, .shape = Shape::Blunt, .qrsWidth = 0.16});
        const int last = id;
        // Same shape and rhythm as the class before it but no polar channel, so it can become V
        // only through the match. Its two members keep it out of the pass for one-beat classes.
        addClass({.id = last, .members = 2, .meanRR = 0.5, .shape = Shape::Blunt, .polarity = 0});
        classificator.end();
        EXPECT_EQ(labelOf(like), "V") << c.name;
        EXPECT_EQ(labelOf(last), c.expected) << c.name;
    }
}

TEST_F(ClassificatorTest, MatchTakesTheEarlierTypeWithinTheRRTolerances) {
    addClass({.id = 1, .members = 50});
    // Class 3 below differs from this one by 0.1 s in mean RR, and both lie 0.3 s under their
    // reference. Class 4 has that same distance to its reference too, so only its mean RR keeps it
    // from matching. Its ratio 0.85 / 1.15 = 0.74 then makes it a premature U.
    addClass({.id = 2, .members = 6, .meanRR = 0.5, .shape = Shape::Wide, .qrsWidth = 0.16});
    // Same pattern, without a polar channel: the table alone says U.
    addClass({.id = 3,
              .members = 3,
              .meanRR = 0.6,
              .meanReferenceRR = 0.9,
              .shape = Shape::Wide,
              .polarity = 0});
    // Same again but 0.35 s slower: outside the RR tolerance, no match.
    addClass({.id = 4,
              .members = 2,
              .meanRR = 0.85,
              .meanReferenceRR = 1.15,
              .shape = Shape::Wide,
              .polarity = 0});
    classificator.end();
    EXPECT_EQ(labelOf(2), "V");
    EXPECT_EQ(labelOf(3), "V");
    EXPECT_EQ(labelOf(4), "U/RR prematuro");
}

TEST_F(ClassificatorTest, WithNormalDisabledOnlyTheDominantAndItsMatchesAreNormal) {
    classificator.setTypeDisabled(0, true);
    // There is no such type to switch off; the call must neither fail nor change the result.
    classificator.setTypeDisabled(9, true);  // ignored
    addClass({.id = 1, .members = 50});
    addClass({.id = 2, .members = 10, .polarity = 0});  // same pattern: matches class 1
    addClass(
        {.id = 3, .members = 8, .meanRR = 1.2, .meanReferenceRR = 1.2});  // normal by the table
    // Class 3 has ratio 1 and the reference's shape, but its RR is 0.4 s longer, so it does not
    // match class 1. The table would call it N, which is disabled, and it ends as U with a normal
    // RR.
    classificator.end();
    EXPECT_EQ(labelOf(1), "N");
    EXPECT_EQ(labelOf(2), "N");
    EXPECT_EQ(labelOf(3), "U/RR normal");
}

struct SingleBeatCase {
    const char* name;
    double width;
    std::vector<int> disabled;
    std::string expected;
};

TEST_F(ClassificatorTest, OneBeatClassesAreJudgedByTheirBeat) {
    // A lone beat with a regular rhythm around it whose only features are
    // its width: the table leaves it indeterminate (one beat, rhythm normal
    // but the class morphology is unknown without polarity).
    for (const SingleBeatCase& c :
         {SingleBeatCase{"0.14 s is normal", 0.14, {}, "N"},
          SingleBeatCase{"0.141 s is ventricular", 0.141, {}, "V"},
          SingleBeatCase{"V disabled stays U", 0.141, {1}, "U/RR normal"}}) {
        // Assigning into the same object keeps its address, so the pointer given to begin remains
        // valid. The classification is a new object instead, and its pointer has to be set again.
        beats = MemoryBeatList(&signal);
        classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
        classificator.classification = classification.get();
        for (int t : c.disabled) classificator.setTypeDisabled(t, true);
        addBeat(0.8, 0.8);
        // The beat needs a neighbour on both sides, since its type depends on the rhythm around it
        // as well as on its width.
        const int lone = addBeat(0.8, 0.8, c.width);
        addBeat(0.8, 0.8);
        addClass({.id = 1, .members = 50});
        // The class has a mean RR of 2.5 s, 1.7 s away from class 1, so it finds no match there.
        // Its beat carries an RR of 0.8 s, and the one-beat pass goes by the beat and not by the
        // class sums.
        addClass({.id = 2, .members = 1, .meanRR = 2.5, .meanReferenceRR = 2.5, .polarity = 0},
                 {lone});
        classificator.end();
        EXPECT_EQ(labelOf(2), c.expected) << c.name;
        // The classificator is shared by the cases, so a type switched off here must be switched
        // on again for the next one.
        for (int t : c.disabled) classificator.setTypeDisabled(t, false);
    }
}

TEST_F(ClassificatorTest, EmptyAndUnreadableOneBeatClassesStayIndeterminate) {
    addClass({.id = 1, .members = 50});
    // With no members, the sums are all 0 and there is no RR to compare, which gives the
    // undetermined subtype. Class 3 has one member whose id is in no list; its beat cannot be
    // judged, but the ratio 2.5 / 2.5 = 1 from its sums still gives a subtype.
    addClass({.id = 2, .members = 0, .meanRR = 0.0, .meanReferenceRR = 0.0, .polarity = 0});
    addClass({.id = 3, .members = 1, .meanRR = 2.5, .meanReferenceRR = 2.5, .polarity = 0},
             {12345});
    classificator.end();
    EXPECT_EQ(labelOf(2), "U/RR indeterminado");
    EXPECT_EQ(labelOf(3), "U/RR normal");
}

// In this table expected tells whether the rhythm counts as regular: 0 for regular, 5 for not. It
// is not the type the call returns.
struct SingleBeatRhythmCase {
    const char* name;
    std::vector<std::array<double, 2>> rr;  // RR and reference RR of each beat
    bool previousDeleted;
    int expected;
};

TEST_F(ClassificatorTest, SingleBeatTypeFromTheRhythmAroundIt) {
    // The middle beat must have a regular RR itself, with 0.5 and 2.0 s still allowed, and at
    // least one regular neighbour. A ratio of 0.72 / 0.8 = 0.9 is already too early. When no beat
    // is left before it, a regular beat after it is not enough.
    const std::vector<SingleBeatRhythmCase> cases = {
        {"regular", {{0.8, 0.8}, {0.8, 0.8}, {0.8, 0.8}}, false, 0},
        {"bounds included", {{0.5, 0.5}, {2.0, 2.0}, {0.8, 0.8}}, false, 0},
        {"beat too fast", {{0.8, 0.8}, {0.49, 0.49}, {0.8, 0.8}}, false, 5},
        {"beat premature to its reference", {{0.8, 0.8}, {0.72, 0.8}, {0.8, 0.8}}, false, 5},
        {"one neighbour enough", {{0.3, 0.8}, {0.8, 0.8}, {0.8, 0.8}}, false, 0},
        {"both neighbours irregular", {{0.3, 0.8}, {0.8, 0.8}, {2.1, 0.8}}, false, 5},
        {"no reference", {{0.8, 0.8}, {0.8, 0.0}, {0.8, 0.8}}, false, 5},
        {"deleted previous beat, none before it", {{0.8, 0.8}, {0.8, 0.8}, {0.8, 0.8}}, true, 5},
    };
    for (const SingleBeatRhythmCase& c : cases) {
        beats = MemoryBeatList(&signal);
        for (const auto& rr : c.rr) addBeat(rr[0], rr[1], 0.2);
        if (c.previousDeleted) beats.deleteBeat(0);
        TBeat beat;
        beats.getBeat(1, beat);
        // The beats are 0.2 s wide, above the 0.14 s limit, so a regular rhythm leads to V (1) and
        // not N. Any other rhythm leaves U (5) whatever the width.
        EXPECT_EQ(classificator.classifySingleBeat(beat), c.expected == 0 ? 1 : 5) << c.name;
    }
}

TEST_F(ClassificatorTest, SingleBeatNarrowestPolarWidth) {
    addBeat(0.8, 0.8);
    TBeat beat(0, &signal);
    beat.setValue(TBeat::RR, 0.8);
    beat.setValue(TBeat::REFERENCE_RR, 0.8);
    beat.setChannelValue(0, TBeat::QRS_POLARITY, 0);
    beat.setChannelValue(0, TBeat::QRS_WIDTH, 0.05);  // not polar: not looked at
    beat.setChannelValue(1, TBeat::QRS_POLARITY, -1);
    beat.setChannelValue(1, TBeat::QRS_WIDTH, 0.15);
    const int id = beats.addBeat(beat);
    addBeat(0.8, 0.8);
    beats.getBeat(id, beat);
    // The width is taken from channel 1 alone: 0.15 s is above 0.14 s, so the type is V. If
    // channel 0 were looked at, its 0.05 s would be the narrowest and the answer would be N.
    EXPECT_EQ(classificator.classifySingleBeat(beat), 1);

    // Changed only in the local copy and not stored: polarity and width are read from the beat
    // that is passed in. A width of 0 is not above the limit, so the result is N.
    beat.setChannelValue(1, TBeat::QRS_POLARITY, 0);  // no polar channel: width 0
    EXPECT_EQ(classificator.classifySingleBeat(beat), 0);
}

struct SubtypeCase {
    double meanRR;
    double meanReferenceRR;
    std::string expected;
};

TEST_F(ClassificatorTest, RRSubtypesOfIndeterminateClasses) {
    // Both ends of the normal range, 0.85 and 1.2, belong to it. A ratio of 0.84 is premature as a
    // subtype although the decision table calls a class premature only below 0.8. 2.6 / 2.0 = 1.3
    // is compensatory. A reference of 0 leaves no ratio to form.
    const std::vector<SubtypeCase> cases = {
        {0.85, 1.0, "U/RR normal"},  // ratio 0.85 exactly
        {2.4, 2.0, "U/RR normal"},   // ratio 1.2 exactly
        {0.84, 1.0, "U/RR prematuro"},    {2.6, 2.0, "U/RR compensatorio"},
        {0.7, 0.0, "U/RR indeterminado"},  // meanRR equals its deviation
    };
    addClass({.id = 1, .members = 50});
    int id = 2;
    // Ids follow the order of the cases from 2 on, which the check at the end relies on. The flat
    // shape and missing polarity keep the classes at U, since a subtype is given only to those.
    for (const SubtypeCase& c : cases)
        addClass({.id = id++,
                  .members = 2,
                  .meanRR = c.meanRR,
                  .meanReferenceRR = c.meanReferenceRR,
                  .shape = Shape::Flat,
                  .polarity = 0});
    classificator.end();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(labelOf(static_cast<int>(i) + 2), cases[i].expected) << "case " << i;
}

TEST_F(ClassificatorTest, LabelingProgressEveryTenthJudgedClass) {
    ProgressLog log;
    classificator.addObserver(&log);
    addClass({.id = 1, .members = 100});
    // An RR of 3.0 s and a flat shape keep these classes away from the reference and from a type
    // of their own; only their number matters here.
    for (int id = 2; id <= 25; ++id)
        addClass({.id = id,
                  .members = 2,
                  .meanRR = 3.0,
                  .meanReferenceRR = 3.0,
                  .shape = Shape::Flat,
                  .polarity = 0});
    classificator.end();
    // Position 0 is the dominant class: not reported.
    ASSERT_EQ(log.percents.size(), 2u);
    EXPECT_EQ(log.stages[0], "labeling");
    // With 25 classes, notices come at positions 10 and 20, giving 40 and 80 percent. There is no
    // closing notice at 100.
    EXPECT_DOUBLE_EQ(log.percents[0], 10 * 100.0 / 25);
    EXPECT_DOUBLE_EQ(log.percents[1], 20 * 100.0 / 25);
}

// --- the classificator around the labelling ---

class SelfRemovingObserver : public IBeatClassificatorObserver {
public:
    // Removes itself while the classificator is still going through its observers. The list
    // changes during the notice, and the loop over it has to cope with that.
    void classificationProgress(TBeatClassificator* c, const char*, double) override {
        ++calls;
        c->removeObserver(this);
    }
    int calls = 0;
};

TEST_F(ClassificatorTest, ObserversMayRemoveThemselvesDuringANotice) {
    SelfRemovingObserver first;
    ProgressLog log;
    classificator.addObserver(&first);
    classificator.addObserver(&log);
    addClass({.id = 1, .members = 100});
    for (int id = 2; id <= 25; ++id)
        addClass({.id = id,
                  .members = 2,
                  .meanRR = 3.0,
                  .meanReferenceRR = 3.0,
                  .shape = Shape::Flat,
                  .polarity = 0});
    classificator.end();
    EXPECT_EQ(first.calls, 1);
    // The observer behind the one that left must miss nothing: it still gets both notices,
    // including the one during which the first was removed.
    EXPECT_EQ(log.percents.size(), 2u);
}

TEST_F(ClassificatorTest, CountedBeatsAreClassifiedTheOthersDeleted) {
    const int kept = addBeat(0.8, 0.8);
    const int dropped = addBeat(0.8, 0.8);
    TBeat beat;
    beats.getBeat(kept, beat);
    classificator.beatDetected(nullptr, beat);
    beats.getBeat(dropped, beat);
    // Only this local copy is changed. An uncounted beat must go to the deleted class and must not
    // reach classifyBeat.
    beat.counted = false;
    classificator.beatDetected(nullptr, beat);
    EXPECT_EQ(classificator.classified, std::vector<int>{kept});
    EXPECT_EQ(classification->getDeletedClass()->getBeatIds(), std::vector<int>{dropped});
}

// Uses a classificator of its own because the fixture always sets a classification. Both begin and
// end check for it, so calling end without a successful begin is refused as well.
TEST(Classificator, BeginWithoutAClassificationIsRefused) {
    TestClassificator c;
    EXPECT_THROW(c.begin(nullptr, nullptr, nullptr), EFormError);
    EXPECT_THROW(c.end(), EFormError);
}

}  // namespace

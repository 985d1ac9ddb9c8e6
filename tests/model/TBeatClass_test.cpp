/*
 * Checks how a beat class gathers beats and decides whether another beat belongs to it. The class
 * holds member ids and running sums, from which its means, polarity and average pattern are
 * derived. In the fixture, add() stores a beat in the list and returns its id; the class then
 * reads the beat by that id and writes its own id back. Matching compares rhythm, prematurity,
 * polarity and shape, so the matching tests keep the other measurements equal and vary one,
 * letting a single criterion decide the result.
 */
#include "model/TBeatClass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClassification.h"
#include "platform/Errors.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"

using ::testing::DoubleNear;
using ::testing::ElementsAre;

namespace {

constexpr int kRate = 250;
constexpr int kLength = 3 * 4096;  // three whole blocks, about 49 s at 250 Hz

// A narrow QRS-like spike of the given sign centred on sample `at`.
void drawSpike(std::vector<int>& s, int at, int sign) {
    // The peak falls on `at` itself and the shape covers at - 2 to at + 2. Nothing checks the
    // range, so the caller must keep those five positions inside the vector.
    const int shape[] = {10, 40, 90, 40, 10};
    for (int k = 0; k < 5; ++k) s[at - 2 + k] = sign * shape[k];
}

// A broad half-sine over the whole pattern window starting at `from`.
void drawSlowWave(std::vector<int>& s, int from) {
    // 125 samples are 0.5 s at 250 Hz, the length of a pattern. The wave starts and ends near zero
    // and peaks at about 60 in the middle, k = 62.
    for (int k = 0; k < 125; ++k)
        s[from + k] = static_cast<int>(60.0 * std::sin(3.14159265358979 * k / 124.0));
}

// Defaults describe an ordinary beat: RR equals its reference, so the deviation is 0, and a spike
// of -1 leaves the beat unpaced. Tests name only the fields that matter to them.
struct BeatSpec {
    double fiducial = 0.0;
    double polarity = 1.0;
    double rr = 0.8;
    double referenceRR = 0.8;
    double width = 0.08;
    double spike = -1.0;
};

TBeat makeBeat(TSignal* signal, const BeatSpec& spec) {
    // The id 0 is provisional; a beat read back from the list carries its position there as id.
    TBeat beat(0, signal);
    beat.time = spec.fiducial - 0.05;
    beat.duration = 0.12;
    beat.setValue(TBeat::RR, spec.rr);
    beat.setValue(TBeat::REFERENCE_RR, spec.referenceRR);
    beat.setValue(TBeat::PACEMAKER_SPIKE, spec.spike);
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, spec.fiducial);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, spec.polarity);
        beat.setChannelValue(c, TBeat::QRS_WIDTH, spec.width);
    }
    return beat;
}

// Two channels with a positive spike at every second from 2 s to 40 s, and a
// slow wave (another morphology) in the window of the beat at 45 s.
class BeatClassTest : public ::testing::Test {
protected:
    // The signal is declared before the list because the list is built on its address.
    BeatClassTest() : signal(kRate, samples()), list(&signal) { useTestTypeLabels(); }

    // Static, since it runs in the initializer list before any member exists. The slow wave covers
    // samples 11225 to 11349, which is the window of a beat with fiducial 45 s: (45 - 0.1) * 250 =
    // 11225.
    static std::vector<std::vector<int>> samples() {
        std::vector<int> s(kLength, 0);
        for (int second = 2; second <= 40; ++second) drawSpike(s, second * kRate, 1);
        drawSlowWave(s, 45 * kRate - 25);
        return {s, s};
    }

    // The returned id is what the class's addBeat() and removeBeat() take.
    int add(const BeatSpec& spec) { return list.addBeat(makeBeat(&signal, spec)); }

    TBeat read(int id) {
        TBeat beat;
        list.getBeat(id, beat);
        return beat;
    }

    MemorySignal signal;
    MemoryBeatList list;
};

std::vector<double> elements(const VectorPropio& v) {
    return std::vector<double>(v.data(), v.data() + v.count());
}

int indexOfMax(const VectorPropio& v) {
    return static_cast<int>(std::max_element(v.data(), v.data() + v.count()) - v.data());
}

}  // namespace

// The window lasts 0.5 s: 250 * 0.5 = 125 samples and 100 * 0.5 = 50. No beat is looked up by id
// here, so the class can do without a list.
TEST(TBeatClassWindow, PatternLengthFollowsTheRate) {
    MemorySignal fast(250, 1);
    MemorySignal slow(100, 1);
    EXPECT_EQ(TBeatClass(1, &fast, nullptr).getPatternLength(), 125);
    EXPECT_EQ(TBeatClass(1, &slow, nullptr).getPatternLength(), 50);
}

TEST(TBeatClassWindow, WindowStartsAtTheTruncatedSample) {
    struct Case {
        int rate;
        double fiducial;
        int spikeAt;
        int expectedIndex;  // spike position inside the window
    };
    // 10.002 s at 250 Hz starts at 2475; 10.005 s at 100 Hz at 990; 0.05 s at
    // 250 Hz at -12 (truncation of -12.5, not -13).
    for (const Case c :
         {Case{250, 10.002, 2485, 10}, Case{100, 10.005, 1000, 10}, Case{250, 0.05, 0, 12}}) {
        std::vector<int> s(4096, 0);
        // A single non-zero sample makes the position of the maximum show where the window began:
        // 2485 - 2475 = 10.
        s[c.spikeAt] = 100;
        MemorySignal signal(c.rate, {s});
        TBeatClass cls(1, &signal, nullptr);
        TBeat beat(0, &signal);
        beat.setChannelValue(0, TBeat::FIDUCIAL, c.fiducial);
        const VectorPropio pattern = cls.getBeatPattern(beat, 0);
        EXPECT_EQ(indexOfMax(pattern), c.expectedIndex) << c.fiducial;
        // Patterns come back with their mean removed, which shifts the values but leaves the
        // maximum in place.
        EXPECT_NEAR(pattern.mean(), 0.0, 1e-12);
    }
}

TEST(TBeatClassWindow, PositionsBeforeTheFirstSampleReadZero) {
    std::vector<int> s(4096, 50);
    MemorySignal signal(250, {s});
    TBeatClass cls(1, &signal, nullptr);
    TBeat beat(0, &signal);
    beat.setChannelValue(0, TBeat::FIDUCIAL, 0.05);  // window starts at -12
    const VectorPropio pattern = cls.getBeatPattern(beat, 0);
    // 12 zeros and 113 samples of 50, centred.
    const double mean = 50.0 * 113 / 125;
    // The mean is 45.2, so the padded zeros become -45.2 and the real samples 4.8. Index 11 is the
    // last padded position and index 12 the first real sample.
    EXPECT_NEAR(pattern[0], -mean, 1e-9);
    EXPECT_NEAR(pattern[11], -mean, 1e-9);
    EXPECT_NEAR(pattern[12], 50.0 - mean, 1e-9);
}

// With no members the means must be 0 instead of a division by zero, and the average pattern still
// has its full length.
TEST_F(BeatClassTest, EmptyClass) {
    TBeatClass cls(3, &signal, &list);
    EXPECT_EQ(cls.getId(), 3);
    EXPECT_EQ(cls.getType(), -1);
    EXPECT_EQ(cls.getLabel(), "");
    EXPECT_EQ(cls.getMeanRR(), 0.0);
    EXPECT_EQ(cls.getMeanRRDeviation(), 0.0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(cls.getMeanQRSWidth(c), 0.0);
        EXPECT_EQ(cls.getPolarity(c), 0);
        EXPECT_EQ(elements(cls.getAveragePattern(c)), std::vector<double>(125, 0.0));
    }
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 5.0}))));
    // The beat's polarity 0 equals that of the empty class, and even so it must not match.
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 6.0, .polarity = 0.0}))));
}

TEST_F(BeatClassTest, AddBeatSumsTheMemberAndStoresItsClass) {
    TBeatClass cls(4, &signal, &list);
    const int a = add({.fiducial = 3.0, .rr = 0.8, .referenceRR = 0.7, .width = 0.08});
    const int b = add({.fiducial = 4.0, .rr = 1.0, .referenceRR = 0.8, .width = 0.10});
    cls.addBeat(a);
    cls.addBeat(b);
    EXPECT_THAT(cls.getBeatIds(), ElementsAre(a, b));
    EXPECT_EQ(read(a).classId, 4);
    EXPECT_DOUBLE_EQ(cls.getMeanRR(), 0.9);
    // The members differ from their reference RR by 0.1 and 0.2 s, so the mean is 0.15.
    EXPECT_DOUBLE_EQ(cls.getMeanRRDeviation(), 0.15);
    EXPECT_DOUBLE_EQ(cls.getMeanQRSWidth(1), 0.09);
    EXPECT_EQ(cls.getPolaritySum(0), 2);
    EXPECT_EQ(cls.getPolarity(0), 1);
    EXPECT_FALSE(cls.isPaced());
    // Both members have the same unit pattern, so the average is that pattern.
    const VectorPropio average = cls.getAveragePattern(0);
    EXPECT_NEAR(average.squaredNorm(), 1.0, 1e-12);
    EXPECT_EQ(indexOfMax(average), 25);  // 0.1 s into the window
}

// The beat without a width adds nothing to the sum but still counts in the divisor: 0.1 / 2 =
// 0.05.
TEST_F(BeatClassTest, WidthIsSummedOnlyWhereSetButAveragedOverAllMembers) {
    TBeatClass cls(4, &signal, &list);
    TBeat noWidth(0, &signal);
    noWidth.setChannelValue(0, TBeat::FIDUCIAL, 5.0);
    noWidth.setChannelValue(0, TBeat::QRS_POLARITY, 1.0);
    cls.addBeat(list.addBeat(noWidth));
    cls.addBeat(add({.fiducial = 6.0, .width = 0.1}));
    EXPECT_DOUBLE_EQ(cls.getQRSWidthSum(0), 0.1);
    EXPECT_DOUBLE_EQ(cls.getMeanQRSWidth(0), 0.05);
}

// A beat that cannot be read from the list must leave both the member ids and the sums untouched.
TEST_F(BeatClassTest, UnreadableBeatIdsAreIgnored) {
    TBeatClass cls(4, &signal, &list);
    cls.addBeat(0);  // the list is empty
    cls.addBeat(-3);
    EXPECT_EQ(cls.getBeatCount(), 0);
    EXPECT_EQ(cls.getRRSum(), 0.0);
}

TEST_F(BeatClassTest, RemoveBeatTakesBackItsContributionButKeepsPaced) {
    TBeatClass cls(4, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0, .polarity = 1.0, .rr = 0.8}));
    // A copy taken before the second beat joins, to compare with the sum after that beat has left.
    const std::vector<double> patternBefore = cls.getPatternSum(0);
    const int paced = add({.fiducial = 7.0,
                           .polarity = -1.0,
                           .rr = 1.2,
                           .referenceRR = 0.9,
                           .width = 0.12,
                           .spike = 1750.0});
    cls.addBeat(paced);
    EXPECT_TRUE(cls.isPaced());
    // The opposite signs cancel: 1 + (-1) = 0.
    EXPECT_EQ(cls.getPolaritySum(0), 0);

    cls.removeBeat(paced);
    EXPECT_THAT(cls.getBeatIds(), ElementsAre(0));
    // Paced is a flag, not a sum, so removing the only paced member does not clear it.
    EXPECT_TRUE(cls.isPaced());
    EXPECT_DOUBLE_EQ(cls.getRRSum(), 0.8);
    // Adding 0.3 and subtracting it again may leave a rounding residue, hence the tolerance here
    // and on the width and pattern.
    EXPECT_NEAR(cls.getRRDeviationSum(), 0.0, 1e-15);
    EXPECT_NEAR(cls.getQRSWidthSum(0), 0.08, 1e-15);
    EXPECT_EQ(cls.getPolaritySum(1), 1);
    const std::vector<double> patternAfter = cls.getPatternSum(0);
    for (int i = 0; i < 125; ++i) EXPECT_NEAR(patternAfter[i], patternBefore[i], 1e-12);
    EXPECT_EQ(read(paced).classId, 4);  // the caller gives the beat its new class
}

TEST_F(BeatClassTest, RemoveBeatTakesTheFirstOccurrenceOnly) {
    TBeatClass cls(4, &signal, &list);
    // Six beats make the ids 3, 4 and 5 readable. Removing 4 below is therefore refused for not
    // being a member, not for being missing from the list.
    for (int i = 0; i < 6; ++i) add({.fiducial = 3.0 + i});
    cls.setBeatIds({3, 5, 3});
    cls.removeBeat(3);
    EXPECT_THAT(cls.getBeatIds(), ElementsAre(5, 3));
    cls.removeBeat(4);  // not a member
    EXPECT_THAT(cls.getBeatIds(), ElementsAre(5, 3));
}

// The index is a position among the members, not a beat id: beat 1 joined first and is at 0.
// Positions outside the members return false.
TEST_F(BeatClassTest, GetBeatReadsMembersInJoiningOrder) {
    TBeatClass cls(4, &signal, &list);
    add({.fiducial = 3.0});
    cls.addBeat(add({.fiducial = 4.0}));
    cls.addBeat(0);
    TBeat beat;
    ASSERT_TRUE(cls.getBeat(0, beat));
    EXPECT_EQ(beat.id, 1);
    ASSERT_TRUE(cls.getBeat(1, beat));
    EXPECT_EQ(beat.id, 0);
    EXPECT_FALSE(cls.getBeat(2, beat));
    EXPECT_FALSE(cls.getBeat(-1, beat));
}

TEST_F(BeatClassTest, MergeMovesTheMembersAndAddsTheSums) {
    TBeatClass into(2, &signal, &list);
    TBeatClass from(7, &signal, &list);
    for (int i = 0; i < 2; ++i) into.addBeat(add({.fiducial = 3.0 + i, .rr = 0.8}));
    for (int i = 0; i < 3; ++i)
        from.addBeat(add({.fiducial = 10.0 + i, .rr = 1.0, .spike = 100.0}));
    ASSERT_TRUE(from.isPaced());

    into.merge(from);
    EXPECT_THAT(into.getBeatIds(), ElementsAre(0, 1, 2, 3, 4));
    for (int id = 2; id < 5; ++id) EXPECT_EQ(read(id).classId, 2);
    // 2 * 0.8 + 3 * 1.0 = 4.6.
    EXPECT_DOUBLE_EQ(into.getRRSum(), 4.6);
    EXPECT_EQ(into.getPolaritySum(1), 5);
    // Merging does not carry the paced flag over, although all the moved beats have a spike.
    EXPECT_FALSE(into.isPaced());
    // The source keeps its member ids, while the beats in the list already name the other class.
    EXPECT_EQ(from.getBeatCount(), 3);

    // Without this rule the members and sums would be doubled.
    into.merge(into);  // a class merged with itself stays as it was
    EXPECT_EQ(into.getBeatCount(), 5);
}

TEST_F(BeatClassTest, IdenticalShapeCorrelatesFullyAtZeroShift) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0}));
    const TBeat beat = read(add({.fiducial = 20.0}));
    VectorPropio pattern = cls.getBeatPattern(beat, 0);
    pattern.normalize();
    // Convolving with the reversed pattern gives the cross-correlation. Two patterns of 125 values
    // give 249 shifts, with shift zero at index 124. Both have unit length, so the largest
    // possible value is 1, reached by identical shapes.
    const VectorPropio r = convolve(pattern.reversed(), cls.getAveragePattern(0));
    EXPECT_EQ(indexOfMax(r), 124);
    EXPECT_NEAR(r.maxValue(), 1.0, 1e-12);
    EXPECT_TRUE(cls.matches(beat));
}

// The differences from the class mean of 0.8 s are 0.15, 0.25 and -0.15 s, so the window is tested
// on both sides.
TEST_F(BeatClassTest, RhythmWindowIsTwoTenthsOfASecond) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0, .rr = 0.8, .referenceRR = 0.8}));
    // Deviation kept equal to the class's (0), so only the RR test decides.
    EXPECT_TRUE(cls.matches(read(add({.fiducial = 5.0, .rr = 0.95, .referenceRR = 0.95}))));
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 6.0, .rr = 1.05, .referenceRR = 1.05}))));
    EXPECT_TRUE(cls.matches(read(add({.fiducial = 7.0, .rr = 0.65, .referenceRR = 0.65}))));
}

// RR equals the class mean, so only the deviation from the reference decides. The class has 0; the
// beats are off by 0.08 s, inside the window, and by 0.15 s, outside it.
TEST_F(BeatClassTest, PrematurityWindowIsOneTenthOfASecond) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0, .rr = 0.8, .referenceRR = 0.8}));
    EXPECT_TRUE(cls.matches(read(add({.fiducial = 5.0, .rr = 0.8, .referenceRR = 0.72}))));
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 6.0, .rr = 0.8, .referenceRR = 0.95}))));
}

TEST_F(BeatClassTest, PolarityMustAgreeOnEveryChannel) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0}));
    TBeat flipped = read(add({.fiducial = 5.0}));
    // Changes only the local copy, and only one channel: agreement on channel 0 is not enough.
    flipped.setChannelValue(1, TBeat::QRS_POLARITY, -1.0);
    EXPECT_FALSE(cls.matches(flipped));
    // An unset polarity reads -1 and counts as negative.
    TBeat unset(0, &signal);
    unset.setChannelValue(0, TBeat::FIDUCIAL, 5.0);
    unset.setChannelValue(1, TBeat::FIDUCIAL, 5.0);
    unset.setValue(TBeat::RR, 0.8);
    unset.setValue(TBeat::REFERENCE_RR, 0.8);
    EXPECT_FALSE(cls.matches(unset));
    TBeatClass negative(2, &signal, &list);
    negative.setPolaritySum(0, -3);
    negative.setPolaritySum(1, -3);
    negative.setRRSum(0.0);
    // Only the sign of the sum counts, so -3 gives -1.
    EXPECT_EQ(negative.getPolarity(0), -1);
}

// Both sides have polarity 0 and the same shape and rhythm, yet the class refuses the beat: equal
// zeros are not agreement.
TEST_F(BeatClassTest, ClassWithoutPolarityMatchesNothing) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0, .polarity = 0.0}));
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 4.0, .polarity = 0.0}))));
}

// The beat at 45 s has the default rhythm and polarity, the same as the member, so only the slow
// wave in its window can cause the refusal.
TEST_F(BeatClassTest, DifferentShapeDoesNotMatch) {
    TBeatClass cls(1, &signal, &list);
    cls.addBeat(add({.fiducial = 3.0}));
    EXPECT_FALSE(cls.matches(read(add({.fiducial = 45.0}))));
}

// The label is the basic label, followed by a slash and the subtype when there is one. Setting an
// empty subtype drops the earlier one.
TEST_F(BeatClassTest, LabelCarriesTheBasicLabelAndSubtype) {
    TBeatClass cls(1, &signal, &list);
    cls.setLabel(1, "Bigeminado");
    EXPECT_EQ(cls.getType(), 1);
    EXPECT_EQ(cls.getSubtype(), "Bigeminado");
    EXPECT_EQ(cls.getLabel(), TBeatClassification::getBasicTypeLabel(1) + "/Bigeminado");
    cls.setLabel(0, "");
    EXPECT_EQ(cls.getLabel(), TBeatClassification::getBasicTypeLabel(0));
    EXPECT_EQ(cls.getSubtype(), "");
    cls.setLabel(9, "x");  // no such type: ignored
    EXPECT_EQ(cls.getType(), 0);
}

// Raw setters check the channel and, for patterns, the length. A refused pattern leaves the stored
// sum as it was; an out-of-range channel reads back as an empty pattern or 0.
TEST_F(BeatClassTest, RawAccessRefusesMismatchedPatterns) {
    TBeatClass cls(1, &signal, &list);
    std::vector<double> values(125, 0.5);
    EXPECT_TRUE(cls.setPatternSum(1, values));
    EXPECT_EQ(cls.getPatternSum(1), values);
    EXPECT_FALSE(cls.setPatternSum(0, std::vector<double>(124, 1.0)));
    EXPECT_FALSE(cls.setPatternSum(2, values));  // the signal has 2 channels
    EXPECT_EQ(cls.getPatternSum(0), std::vector<double>(125, 0.0));
    EXPECT_TRUE(cls.getPatternSum(2).empty());
    cls.setPolaritySum(3, 9);
    EXPECT_EQ(cls.getPolaritySum(3), 0);
    cls.setQRSWidthSum(1, 0.3);
    EXPECT_EQ(cls.getQRSWidthSum(1), 0.3);
}

/*
 * Edits beats, RR intervals and classes of a small artificial study and checks the whole effect:
 * the beat's own values, its neighbours, class membership, the resultsUpToDate flag and the
 * notifications. The fixture turns a rhythm string into a spike signal, a beat list and a
 * classification, and hands the study plain pointers to them. An edit recomputes values around the
 * edited beat and may move a neighbour that no longer fits its class, so several tests look at the
 * beat after it. Other tests drive TLocalRecomputation directly, without a study.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "model/IHolterStudyObserver.h"
#include "model/TBeatClass.h"
#include "model/THolterStudy.h"
#include "model/TLocalRecomputation.h"
#include "platform/Errors.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/MemorySignal.h"

namespace {

// Samples per second; the usual 0.8 s between beats is 200 samples.
constexpr int kEditedStudyRate = 250;

class Notifications : public IHolterStudyObserver {
public:
    void beatsChanged(THolterStudy*) override { ++beats; }
    void resultsChanged(THolterStudy*) override { ++results; }
    int beats = 0;
    int results = 0;
};

// A one-channel recording with the same spike at every beat's fiducial point
// of the rhythm, so that beats of a class match it.
std::unique_ptr<MemorySignal> spikesFor(std::string_view rhythm) {
    // A first sequence without a signal supplies the beat times, since the signal has to exist
    // before the sequence that will read it.
    BeatSequence probe;
    probe.add(rhythm);
    const int needed = static_cast<int>((probe.beats().getEndTime() + 2.0) * kEditedStudyRate);
    // Rounds up to whole groups of 4096, with at least one: 1500 needed samples give 4096, and
    // exactly 4096 give 8192.
    std::vector<int> samples((needed / 4096 + 1) * 4096, 0);
    const int shape[] = {10, 40, 100, 40, 10};
    for (int i = 0; i < probe.beats().getCount(); ++i) {
        // The spike peaks 0.05 s after the beat's time. A beat at 1.0 s gives 1.05 * 250 = 262.5,
        // rounded to 263, and the five values fill samples 261 to 265.
        const int centre =
            static_cast<int>(std::lround((probe.beat(i).time + 0.05) * kEditedStudyRate));
        for (int k = 0; k < 5; ++k) samples[centre - 2 + k] = shape[k];
    }
    return std::make_unique<MemorySignal>(kEditedStudyRate, std::vector<std::vector<int>>{samples});
}

class StudyEdits : public ::testing::Test {
protected:
    // The order matters: the sequence takes the address of the signal, and the study takes
    // addresses of the sequence's parts. Nothing here is owned by the study.
    void build(std::string_view rhythm) {
        signal = spikesFor(rhythm);
        sequence = std::make_unique<BeatSequence>(signal.get());
        sequence->add(rhythm);
        study.signal = signal.get();
        study.beats = &sequence->beats();
        study.classification = &sequence->classification();
        // A second build in the same test registers the observer again, and it is then called
        // twice per change, so the counters can be compared after a single build only.
        study.addObserver(&notified);
    }
    TBeat beat(int index) const { return sequence->beat(index); }
    double rr(int index) const { return beat(index).getValue(TBeat::RR); }
    // Writes to the beat list past the study, so no observer is told and the flag stays as it was.
    // Tests use it to prepare a state that a later edit has to deal with. beat() returns a copy,
    // hence the setBeat.
    void setRR(int index, double value) {
        TBeat b = beat(index);
        b.setValue(TBeat::RR, value);
        sequence->beats().setBeat(b);
    }
    TBeatClassification& classes() { return sequence->classification(); }
    TBeatClass* classOfBeat(int index) { return classes().getClass(beat(index).classId); }
    // Tests ask for the id before an edit that may delete the class; afterwards getClass with that
    // id returns null.
    int classId(char letter) { return sequence->classOf(letter)->getId(); }
    // Covers the flag and the beat notifications only; beat values and class counts need checks of
    // their own.
    void expectUntouched() {
        EXPECT_TRUE(study.resultsUpToDate);
        EXPECT_EQ(notified.beats, 0);
    }

    // Members are destroyed in reverse order, so the signal outlives the sequence, whose classes
    // read it.
    std::unique_ptr<MemorySignal> signal;
    std::unique_ptr<BeatSequence> sequence;
    THolterStudy study;
    Notifications notified;
};

}  // namespace

// --- deleteBeat / deleteBeats ---

TEST_F(StudyEdits, DeletedBeatJoinsTheRROfItsNeighbours) {
    build("N N N N N N");
    const int normal = classId('N');
    study.deleteBeat(2, true);
    EXPECT_FALSE(beat(2).counted);
    EXPECT_EQ(beat(2).classId, -1);
    EXPECT_EQ(classes().getDeletedClass()->getBeatCount(), 1);
    // The interval now spans the gap left by beat 2: 0.8 + 0.8.
    EXPECT_NEAR(rr(3), 1.6, 1e-9);
    // Beat 3 no longer fits the normal rhythm: alone in a new class, and with
    // regular rhythm and narrow QRS it is typed normal.
    ASSERT_NE(classOfBeat(3), nullptr);
    EXPECT_NE(beat(3).classId, normal);
    EXPECT_EQ(classOfBeat(3)->getBeatCount(), 1);
    EXPECT_EQ(classOfBeat(3)->getType(), TBeatClassification::NORMAL);
    EXPECT_EQ(beat(4).classId, normal);
    // Six beats less the deleted one and the moved one: 0, 1, 4 and 5 remain.
    EXPECT_EQ(classes().getClass(normal)->getBeatCount(), 4);
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_EQ(notified.beats, 1);
    EXPECT_EQ(notified.results, 0);
}

TEST_F(StudyEdits, DeletingTheFirstCountedBeatLeavesTheNextWithoutRR) {
    build("N N N");
    study.deleteBeat(0, true);
    // With no counted beat before it there is nothing to measure from, and 0 stands for "no RR".
    EXPECT_EQ(rr(1), 0.0);
}

TEST_F(StudyEdits, AnExcludedRRStaysExcluded) {
    build("N N N N");
    // An RR of 0 also marks an interval taken out by the user of the study, and joining must not
    // bring it back as 0.8 or 1.6.
    setRR(2, 0.0);
    study.deleteBeat(1, true);
    EXPECT_EQ(rr(2), 0.0);
}

TEST_F(StudyEdits, DeletingWithoutNotifyKeepsTheFlag) {
    build("N N N N");
    // The beat is deleted all the same, but the flag stays up. deleteRR behaves differently: it
    // clears the flag even when told not to notify.
    study.deleteBeat(1, false);
    EXPECT_FALSE(beat(1).counted);
    expectUntouched();
}

TEST_F(StudyEdits, DeletingADeletedBeatOrNoBeatChangesNothing) {
    // X is a beat that is already deleted when the test starts, which is why the deleted class
    // holds one beat before and after.
    build("N X N");
    study.deleteBeat(1, true);
    study.deleteBeat(7, true);
    study.deleteBeat(-1, true);
    expectUntouched();
    EXPECT_EQ(classes().getDeletedClass()->getBeatCount(), 1);
}

TEST_F(StudyEdits, DeletingTheLastMemberDeletesItsClass) {
    build("N N V N N");
    const int ventricular = classId('V');
    study.deleteBeat(2, true);
    EXPECT_EQ(classes().getClass(ventricular), nullptr);
}

TEST_F(StudyEdits, BatchDeletesAnIndexGivenTwiceOnceAndNotifiesOnce) {
    build("N N N N N");
    // The second 2 meets a beat that is already deleted and 99 is past the end; neither stops the
    // batch or is counted.
    const int indexes[] = {2, 2, 99};
    study.deleteBeats(indexes);
    EXPECT_EQ(classes().getDeletedClass()->getBeatCount(), 1);
    EXPECT_EQ(notified.beats, 1);
    EXPECT_FALSE(study.resultsUpToDate);
}

TEST_F(StudyEdits, BatchWithoutDeletableBeatDoesNotNotify) {
    build("N X N");
    // One beat already deleted and one index past the end: with nothing done, the results stay
    // valid and observers are left alone.
    const int indexes[] = {1, 5};
    study.deleteBeats(indexes);
    expectUntouched();
}

// --- undeleteBeat ---

TEST_F(StudyEdits, RestoredBeatGetsItsRRAndAClassOfItsOwn) {
    // The suffix sets the distance from the previous beat, here 1.0 s instead of 0.8.
    build("N N X:1.0 N N");
    study.undeleteBeat(2, true);
    EXPECT_TRUE(beat(2).counted);
    EXPECT_NEAR(rr(2), 1.0, 1e-9);
    // While beat 2 was deleted, the interval of beat 3 reached back over it to beat 1. Restoring
    // splits it again, so 0.8 is left and not 1.8.
    EXPECT_NEAR(rr(3), 0.8, 1e-9);
    EXPECT_EQ(classes().getDeletedClass()->getBeatCount(), 0);
    // The beat must not stop halfway: it leaves the deleted class and does not end up among the
    // unclassified ones.
    EXPECT_EQ(classes().getUnclassifiedClass()->getBeatCount(), 0);
    ASSERT_NE(classOfBeat(2), nullptr);
    EXPECT_EQ(classOfBeat(2)->getBeatCount(), 1);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, UndeletingABeatThatIsNotDeletedChangesNothing) {
    build("N N N");
    const TBeat before = beat(1);
    study.undeleteBeat(1, true);
    study.undeleteBeat(9, true);
    EXPECT_EQ(beat(1).classId, before.classId);
    expectUntouched();
}

// --- reclassifyBeat / reclassifyBeats ---

TEST_F(StudyEdits, ReclassifiedBeatGoesAloneIntoANewLabelledClass) {
    build("N N N");
    const int normal = classId('N');
    // The lower-case label is accepted and means the same as "V".
    study.reclassifyBeat(1, "v", true);
    ASSERT_NE(classOfBeat(1), nullptr);
    EXPECT_NE(beat(1).classId, normal);
    EXPECT_EQ(classOfBeat(1)->getType(), TBeatClassification::VENTRICULAR);
    EXPECT_EQ(classOfBeat(1)->getBeatCount(), 1);
    EXPECT_EQ(classes().getClass(normal)->getBeatCount(), 2);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, BeatWithoutRRIsNotReclassified) {
    build("N N N");
    // A beat without RR is not eligible for a move. It is skipped without an exception, and no
    // empty class is left behind.
    setRR(1, 0.0);
    const int classesBefore = classes().getClassCount();
    study.reclassifyBeat(1, "V", true);
    EXPECT_EQ(beat(1).classId, classId('N'));
    EXPECT_EQ(classes().getClassCount(), classesBefore);
    expectUntouched();
}

TEST_F(StudyEdits, RefusedLabelMovesNoBeat) {
    build("N N N");
    const int normal = classId('N');
    // The label has to be checked before a class is made or a beat is moved. Otherwise the class
    // count would rise above 1, or the first beat of the batch would be gone from its class when
    // the exception comes.
    for (const char* label : {"", "Q", "N/bar"}) {
        EXPECT_THROW(study.reclassifyBeat(1, label, true), EHolterError) << label;
        const int batch[] = {0, 1};
        EXPECT_THROW(study.reclassifyBeats(batch, label), EHolterError) << label;
    }
    EXPECT_EQ(classes().getClassCount(), 1);
    EXPECT_EQ(classes().getClass(normal)->getBeatCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(beat(i).classId, normal);
    expectUntouched();
}

TEST_F(StudyEdits, BatchMovesEligibleBeatsIntoOneClassAndNotifiesOnce) {
    build("N N N N N N");
    setRR(3, 0.0);
    // Beat 3 has no RR and is passed over, and the repeated 5 counts once, so four beats move: 1,
    // 2, 4 and 5. Beats 0 and 3 stay normal.
    const int indexes[] = {1, 2, 3, 4, 5, 5};
    study.reclassifyBeats(indexes, "S");
    const int target = beat(1).classId;
    for (int i : {2, 4, 5}) EXPECT_EQ(beat(i).classId, target) << i;
    EXPECT_EQ(beat(3).classId, classId('N'));
    EXPECT_EQ(classes().getClass(target)->getBeatCount(), 4);
    EXPECT_EQ(classes().getClass(target)->getType(), TBeatClassification::SUPRAVENTRICULAR);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, BatchWithoutEligibleBeatMakesNoClass) {
    build("N X N");
    const int indexes[] = {1, 8};
    // The label is not refused here, because no beat is eligible and it is not needed. The class
    // count of 1 also shows that the deleted class is not part of that count.
    study.reclassifyBeats(indexes, "definitely not a label");
    EXPECT_EQ(classes().getClassCount(), 1);
    expectUntouched();
}

// --- reclassifyClass / reclassifyClasses ---

TEST_F(StudyEdits, ReclassifyingNoClassStillReportsAChange) {
    build("N N");
    // Unlike the beat edits, which stay silent when nothing changes, a class edit clears the flag
    // and notifies even if the id is unknown.
    study.reclassifyClass(42, "V");
    EXPECT_EQ(classes().getClass(classId('N'))->getType(), TBeatClassification::NORMAL);
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, ClassesGetTheLabelAndOneNotification) {
    build("N V S");
    const int ids[] = {classId('N'), classId('V')};
    study.reclassifyClasses(ids, "F");
    EXPECT_EQ(classes().getClass(ids[0])->getType(), TBeatClassification::FUSION);
    EXPECT_EQ(classes().getClass(ids[1])->getType(), TBeatClassification::FUSION);
    EXPECT_EQ(classes().getClass(classId('S'))->getType(), TBeatClassification::SUPRAVENTRICULAR);
    EXPECT_EQ(notified.beats, 1);
    // An empty list counts as an edit too, so the counter goes from 1 to 2.
    study.reclassifyClasses({}, "F");
    EXPECT_EQ(notified.beats, 2);
}

TEST_F(StudyEdits, RefusedClassLabelChangesNoClassAndTellsNobody) {
    build("N V");
    const int ids[] = {99, classId('N'), classId('V')};
    // The refusal leaves both existing classes with their old type, so the label is rejected
    // before the first of them is changed. The unknown id 99 in front does not alter that.
    EXPECT_THROW(study.reclassifyClasses(ids, "Q"), EHolterError);
    EXPECT_EQ(classes().getClass(ids[1])->getType(), TBeatClassification::NORMAL);
    EXPECT_EQ(classes().getClass(ids[2])->getType(), TBeatClassification::VENTRICULAR);
    expectUntouched();
}

// --- deleteRR / restoreRR ---

TEST_F(StudyEdits, ExcludedRRMakesTheBeatUnclassified) {
    build("N N N N N N N");
    TBeat stale = beat(4);
    // A wrong reference planted in the next beat shows whether the edit really recomputes it. The
    // earlier intervals are 0.8, so the reference must return to 0.8 and the heart rate to 60 /
    // 0.8 = 75.
    stale.setValue(TBeat::REFERENCE_RR, 0.3);
    sequence->beats().setBeat(stale);
    study.deleteRR(3, true);
    EXPECT_EQ(rr(3), 0.0);
    // Class 0 holds beats without a usable RR, while deleted beats carry -1.
    EXPECT_EQ(beat(3).classId, 0);
    EXPECT_EQ(classes().getUnclassifiedClass()->getBeatCount(), 1);
    EXPECT_NEAR(beat(4).getValue(TBeat::REFERENCE_RR), 0.8, 1e-9);
    EXPECT_NEAR(beat(4).getValue(TBeat::HEART_RATE), 75.0, 1e-9);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, BatchOfExcludedRRNotifiesOnlyOnRequest) {
    build("N N N N");
    study.deleteRR(1, false);
    study.deleteRR(2, false);
    // The flag drops at once, so results count as outdated before anybody is told. A caller
    // working through several beats passes false and ends with one notifyRRChanged.
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_EQ(notified.beats, 0);
    study.notifyRRChanged();
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, RestoredRRComesFromThePreviousCountedBeat) {
    build("N N N N N N");
    study.deleteRR(3, false);
    // restoreRR has no notify argument and reports by itself, which gives the single notification
    // below. The interval is measured again from the beat times.
    study.restoreRR(3);
    EXPECT_NEAR(rr(3), 0.8, 1e-9);
    EXPECT_EQ(classes().getUnclassifiedClass()->getBeatCount(), 0);
    ASSERT_NE(classOfBeat(3), nullptr);
    EXPECT_EQ(classOfBeat(3)->getType(), TBeatClassification::NORMAL);
    EXPECT_EQ(notified.beats, 1);
}

TEST_F(StudyEdits, RRWithoutPreviousBeatOrIndexIsNotRestored) {
    build("N N");
    // Beat 0 has no predecessor to measure from, and 5 is past the end.
    study.restoreRR(0);
    study.restoreRR(5);
    study.deleteRR(5, true);
    expectUntouched();
}

TEST_F(StudyEdits, ExcludedRRKeepsTheClassMeanExact) {
    build("N N N N N N N");
    const int normal = classId('N');
    study.deleteRR(3, false);
    // The class has to give up the old 0.8 of the beat and not its new 0. With six intervals of
    // 0.8, a sum of 4.8 left unreduced over five would yield 0.96.
    EXPECT_NEAR(classes().getClass(normal)->getMeanRR(), 0.8, 1e-9);
}

// --- relabelling ---

TEST_F(StudyEdits, BeatOfAPacedClassIsNeverMoved) {
    build("P P P P P");
    const int paced = classId('P');
    study.deleteBeat(1, true);
    // The RR is joined as usual, but the beat stays in its class although a normal beat with the
    // same change is moved out.
    EXPECT_NEAR(rr(2), 1.6, 1e-9);
    EXPECT_EQ(beat(2).classId, paced);
}

TEST_F(StudyEdits, IrregularBeatThatFitsNoClassIsIndeterminate) {
    build("N N N N:2.5 N N");
    // Beat 3 already had 2.5 s and now gets 0.8 + 2.5 = 3.3. That no longer counts as regular,
    // whereas the joined 1.6 of the first deletion test did.
    study.deleteBeat(2, true);
    ASSERT_NE(classOfBeat(3), nullptr);
    EXPECT_EQ(classOfBeat(3)->getType(), TBeatClassification::INDETERMINATE);
}

namespace {

// Beat 4 of a regular rhythm has a longer RR than its class, so that after an
// edit next to it no class fits it; its QRS width is replaced (or removed).
int typeGivenToBeatWithWidth(std::optional<double> width) {
    const char* rhythm = "N N N N N:1.2 N N";
    const auto signal = spikesFor(rhythm);
    BeatSequence sequence(signal.get());
    sequence.add(rhythm);
    const TBeat original = sequence.beat(4);
    // The beat is built anew with everything but its QRS width copied, so that a width can be
    // truly absent and not merely 0.
    TBeat rebuilt(4, signal.get());
    rebuilt.time = original.time;
    rebuilt.duration = original.duration;
    rebuilt.classId = original.classId;
    for (int v = 0; v < TBeat::kValueCount; ++v) rebuilt.setValue(v, original.getValue(v));
    for (int v : {TBeat::FIDUCIAL, TBeat::R_WAVE, TBeat::QRS_POLARITY})
        rebuilt.setChannelValue(0, v, original.getChannelValue(0, v));
    if (width) rebuilt.setChannelValue(0, TBeat::QRS_WIDTH, *width);
    sequence.beats().setBeat(rebuilt);

    THolterStudy study;
    study.signal = signal.get();
    study.beats = &sequence.beats();
    study.classification = &sequence.classification();
    // Beat 3 only serves as the trigger: its RR comes out as 0.8 again, and the edit makes the
    // study look at beat 4 after it.
    study.restoreRR(3);
    const TBeatClass* own = sequence.classification().getClass(sequence.beat(4).classId);
    // The type means something only if beat 4 was really moved to a class of its own; -2 makes the
    // comparison fail otherwise.
    if (!own || own->getBeatCount() != 1) return -2;
    return own->getType();
}

}  // namespace

TEST(StudyRelabelling, RegularBeatThatFitsNoClassIsTypedByItsNarrowestQRS) {
    // The 1.2 s interval still counts as regular, so the width decides: 0.08 is narrow enough for
    // normal and 0.14 is not.
    EXPECT_EQ(typeGivenToBeatWithWidth(0.08), TBeatClassification::NORMAL);
    EXPECT_EQ(typeGivenToBeatWithWidth(0.14), TBeatClassification::INDETERMINATE);
    // No channel offers a width: the narrowest counts as 0.
    EXPECT_EQ(typeGivenToBeatWithWidth(std::nullopt), TBeatClassification::NORMAL);
}

TEST_F(StudyEdits, CandidateEmptiedInTheSamePassIsNotRead) {
    // The two V beats lose their rhythm together: the first leaves the class,
    // the second empties and deletes it while it is still a candidate.
    build("N N N V V N N");
    const int ventricular = classId('V');
    // Nothing is relabelled yet, because setRR bypasses the study. restoreRR(2) then finds both
    // beats out of step with their class in one pass.
    setRR(3, 1.4);
    setRR(4, 1.4);
    study.restoreRR(2);
    EXPECT_EQ(classes().getClass(ventricular), nullptr);
    EXPECT_NE(classOfBeat(3), nullptr);
    EXPECT_NE(classOfBeat(4), nullptr);
}

// --- local recomputation ---

namespace {

struct WindowCase {
    std::vector<double> earlierRR;  // RR of the counted beats before the edited one
    double reference;
    // Beats per minute, 60 divided by the reference, or 0 when there is no reference.
    double heartRate;
};

}  // namespace

// Intervals of 2 s and more in these cases, and zeros, are dropped before the median is taken.
// From 0.8, 0.9, 1.0 and 2.5 three remain and the middle one is 0.9; from four typical values the
// upper of the two middle ones is taken, 1.0. If nothing remains, the reference and the heart rate
// are 0.
TEST(TLocalRecomputation, ReferenceRRIsTheUpperMedianOfTypicalEarlierRR) {
    const WindowCase cases[] = {
        {{0.8, 0.9, 1.0, 2.5}, 0.9, 60.0 / 0.9},
        {{0.8, 0.9, 1.0, 1.1}, 1.0, 60.0},
        {{0.0, 2.0, 3.0}, 0.0, 0.0},
        {{}, 0.0, 0.0},
        {{0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 1.0, 1.0}, 0.7, 60.0 / 0.7},
    };
    for (const auto& c : cases) {
        BeatSequence sequence;
        const int edited = static_cast<int>(c.earlierRR.size());
        // Adds the earlier beats, then the edited one and one after it. The edited beat keeps the
        // interval the sequence gave it, and the 0 expected in the third case shows that it does
        // not enter the reference.
        for (int i = 0; i <= edited + 1; ++i) sequence.add("N");
        for (int i = 0; i < edited; ++i) {
            TBeat b = sequence.beat(i);
            b.setValue(TBeat::RR, c.earlierRR[i]);
            sequence.beats().setBeat(b);
        }
        TLocalRecomputation(sequence.beats(), sequence.classification()).updateHeartRate(edited, 8);
        const TBeat later = sequence.beat(edited + 1);
        EXPECT_NEAR(later.getValue(TBeat::REFERENCE_RR), c.reference, 1e-12) << edited;
        EXPECT_NEAR(later.getValue(TBeat::HEART_RATE), c.heartRate, 1e-9) << edited;
    }
}

TEST(TLocalRecomputation, WindowReachesEightSecondsAndNoFurther) {
    BeatSequence sequence;
    sequence.add("N N@9.0 N@9.01");
    for (int i : {1, 2}) {
        TBeat b = sequence.beat(i);
        // A planted 0.3 tells recomputed beats from untouched ones. The beat at 9.0 s is still
        // reached and gets 0, having no earlier interval to use; the one at 9.01 s keeps 0.3.
        b.setValue(TBeat::REFERENCE_RR, 0.3);
        sequence.beats().setBeat(b);
    }
    TLocalRecomputation(sequence.beats(), sequence.classification()).updateHeartRate(0, 8);
    EXPECT_EQ(sequence.beat(1).getValue(TBeat::REFERENCE_RR), 0.0);
    EXPECT_EQ(sequence.beat(2).getValue(TBeat::REFERENCE_RR), 0.3);
}

TEST(TLocalRecomputation, BeatDistanceIsTheSmallestChannelDistanceWithZeroWinning) {
    MemorySignal signal(kEditedStudyRate,
                        std::vector<std::vector<int>>(2, std::vector<int>(4096, 0)));
    const struct {
        double fiducial0, fiducial1;  // later minus earlier, per channel
        bool rWave0;                  // both beats have an R wave on channel 0
        double distance;
    } cases[] = {
        {0.80, 0.82, false, 0.80},
        {0.82, 0.80, false, 0.80},
        {0.80, 0.0, false, 0.0},
        {0.80, 0.82, true, 0.78},  // R waves 0.78 apart win over the fiducial points
    };
    BeatSequence sequence(&signal);
    // The sequence is needed just to construct the recomputation; the beats compared are built in
    // the loop.
    sequence.add("N");
    TLocalRecomputation recomputation(sequence.beats(), sequence.classification());
    for (const auto& c : cases) {
        TBeat earlier(0, &signal), later(1, &signal);
        // Both channels start at 10.0, so the offset added to the later beat is the distance of
        // that channel.
        for (int ch = 0; ch < 2; ++ch) earlier.setChannelValue(ch, TBeat::FIDUCIAL, 10.0);
        later.setChannelValue(0, TBeat::FIDUCIAL, 10.0 + c.fiducial0);
        later.setChannelValue(1, TBeat::FIDUCIAL, 10.0 + c.fiducial1);
        // R waves replace the fiducial points of a channel when both beats have one: channel 0
        // then gives 0.78 instead of 0.80.
        if (c.rWave0) {
            earlier.setChannelValue(0, TBeat::R_WAVE, 10.0);
            later.setChannelValue(0, TBeat::R_WAVE, 10.78);
        }
        EXPECT_NEAR(recomputation.beatDistance(earlier, later), c.distance, 1e-9);
    }
}

TEST_F(StudyEdits, RelabelledBeatTakesTheTypeOfTheFirstMatchingCandidate) {
    // Beat 6 is restored into a class of its own. With three ventricular
    // beats the ventricular class still has two members and gives its type;
    // with two it has only one left, which ends the search, and the wide QRS
    // keeps the beat indeterminate.
    const struct {
        const char* rhythm;
        int type;
    } cases[] = {
        {"N N N N N V V V N N", TBeatClassification::VENTRICULAR},
        {"N N N N N V V N N N", TBeatClassification::INDETERMINATE},
    };
    for (const auto& c : cases) {
        sequence.reset();  // its classes read the signal that build replaces
        build(c.rhythm);
        // Excluding the RR takes beat 6 out of the ventricular class before the search begins,
        // leaving beats 5 and 7 in the first rhythm and beat 5 alone in the second.
        study.deleteRR(6, false);
        study.restoreRR(6);
        ASSERT_NE(classOfBeat(6), nullptr) << c.rhythm;
        EXPECT_EQ(classOfBeat(6)->getBeatCount(), 1) << c.rhythm;
        EXPECT_EQ(classOfBeat(6)->getType(), c.type) << c.rhythm;
    }
}

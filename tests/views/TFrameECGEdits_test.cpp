/*
 * Exercises the editing side of the ECG strip: beats are selected on the display, a menu or action
 * handler of the frame runs, and the study is read back for the outcome. An observer counts change
 * notifications, so the tests can tell one notification per command from one per beat. Saving an
 * event goes through a scripted editor that stands in for the dialog and an event list held in
 * memory. The remaining tests cover colour and filter settings and the closing of a shown window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "components/TLinearEcgDisplay.h"
#include "model/IHolterStudyObserver.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/THolterEvent.h"
#include "tests/support/MemoryEventList.h"
#include "views/IReviewDialogs.h"
#include "views/TFrameECG.h"
#include "views/TStripBeatMenu.h"
#include "views/support/PageSettingsDatabase.h"
#include "views/support/StudyFixture.h"

namespace {

// Counts beat changes and ignores result changes, so the expected numbers refer to edits of beats
// alone.
class EditCountingObserver : public IHolterStudyObserver {
public:
    void beatsChanged(THolterStudy*) override { ++changes; }
    void resultsChanged(THolterStudy*) override {}
    int changes = 0;
};

// An event editor that records what it was shown and answers as told.
class ScriptedEventEditor : public IReviewDialogs {
public:
    bool editEvent(TEventDraft& draft) override {
        // The draft is stored before it is altered, so the tests see what the frame proposed and
        // not the answer given below.
        shown.push_back(draft);
        if (!accept) return false;
        // These answers differ from the proposal on purpose: an event saved with 15 s and this
        // text proves that the edited draft was used.
        draft.eventText = "Dolor precordial";
        draft.showInReport = false;
        draft.eventLength = 15;
        return true;
    }
    bool createSubclass(TSubclassDraft&) override { return false; }

    bool accept = true;
    std::vector<TEventDraft> shown;
};

// Beats 0-19 at 1.0, 1.8, ... s: N N V N N S N N X N, then N; beat 8 is a
// false beat, beat 10 is unclassified (class 0).
class StripEditTest : public testing::Test {
protected:
    void SetUp() override {
        // The beat is taken out of its class before it joins the unclassified one, so it is never
        // listed in two classes.
        fixture.sequence->classOf('N')->removeBeat(10);
        fixture.study.classification->getUnclassifiedClass()->addBeat(10);
        fixture.study.events = &events;
        frame.resize(900, 400);
        frame.setStudy(&fixture.study);
        // Added after setStudy, so the counter starts at zero with the frame already bound.
        fixture.study.addObserver(&observer);
    }
    // The observer is destroyed before the fixture that holds the study, so it has to be taken off
    // the study's list here.
    void TearDown() override { fixture.study.removeObserver(&observer); }

    TBeat beat(int id) const { return fixture.sequence->beat(id); }
    // Writes through the beat list and not through a study command, so the preparation of a test
    // does not add to observer.changes.
    void setRR(int id, double rr) {
        TBeat b = beat(id);
        b.setValue(TBeat::RR, rr);
        fixture.study.beats->setBeat(b);
    }
    void select(const std::set<int>& ids) {
        // The lowest id becomes the current beat, then the whole set is selected. The set must not
        // be empty, because its first element is read; tests that need no selection call
        // setSelectedBeats directly.
        frame.ecgDisplay->setSelectedBeatId(*ids.begin());
        frame.ecgDisplay->setSelectedBeats(ids);
    }

    StudyFixture fixture{"N N V N N S N N X N N N N N N N N N N N", 30.0};
    MemoryEventList events;
    TFrameECG frame;
    EditCountingObserver observer;
};

// The reclassify handlers take the position of a label, not its text, so the tests look it up by
// name. Returns -1 when no label matches.
int labelIndex(const TBeatClassification& classes, const std::string& label) {
    for (int i = 0; i < classes.getLabelCount(); ++i)
        if (classes.getLabel(i) == label) return i;
    return -1;
}

}  // namespace

TEST_F(StripEditTest, ThreeSelectedBeatsBecomeThreeOneBeatClasses) {
    const int before = fixture.study.classification->countClasses("V");
    select({1, 3, 4});
    frame.miReclassifyBeatClick(labelIndex(*fixture.study.classification, "V"));
    // Each beat gets a class of its own instead of joining an existing V class or sharing a new
    // one, hence three more classes with one beat each.
    EXPECT_EQ(fixture.study.classification->countClasses("V"), before + 3);
    std::set<int> classIds;
    for (const int id : {1, 3, 4}) {
        const TBeatClass* c = fixture.study.classification->getClass(beat(id).classId);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->getLabel(), "V");
        EXPECT_EQ(c->getBeatCount(), 1);
        classIds.insert(c->getId());
    }
    EXPECT_EQ(classIds.size(), 3u);
    // One notification for the whole command, not one per beat.
    EXPECT_EQ(observer.changes, 1);
    // A null override cursor means that no wait cursor is left on the application after the
    // command.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame.ecgDisplay->getSelectedBeats(), (std::set<int>{1, 3, 4}));
}

TEST_F(StripEditTest, ReclassificationStopsAtTheFirstBeatWithoutRR) {
    // The selection is walked in ascending id order: 11 is done, 12 ends the walk, and 13 keeps
    // its class although it has an RR. The early stop must still send the notification and leave
    // no override cursor.
    setRR(12, 0.0);
    const int classOf12 = beat(12).classId, classOf13 = beat(13).classId;
    select({11, 12, 13});
    frame.miReclassifyBeatClick(labelIndex(*fixture.study.classification, "S"));
    EXPECT_EQ(fixture.study.classification->getClass(beat(11).classId)->getLabel(), "S");
    EXPECT_EQ(beat(12).classId, classOf12);
    EXPECT_EQ(beat(13).classId, classOf13);
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StripEditTest, AFalseBeatInTheSelectionComesBackReclassified) {
    // A beat with RR 0 would stop the walk, so beat 8 gets an interval to make sure it is reached.
    setRR(8, 0.8);
    select({7, 8});
    frame.miReclassifyBeatClick(labelIndex(*fixture.study.classification, "V"));
    EXPECT_TRUE(beat(8).counted);
    EXPECT_EQ(fixture.study.classification->getClass(beat(8).classId)->getLabel(), "V");
}

TEST_F(StripEditTest, DeleteAndUndeleteWalkTheSelection) {
    select({3, 4});
    frame.ActionDeleteBeatExecute();
    EXPECT_FALSE(beat(3).counted);
    EXPECT_FALSE(beat(4).counted);
    frame.ActionUndeleteBeatExecute();
    EXPECT_TRUE(beat(3).counted);
    EXPECT_TRUE(beat(4).counted);
    // Two commands over two beats each give two notifications, not four.
    EXPECT_EQ(observer.changes, 2);
    frame.ecgDisplay->setSelectedBeats({});
    frame.ActionDeleteBeatExecute();  // nothing selected: still marks the study modified
    EXPECT_EQ(observer.changes, 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StripEditTest, TheDeleteKeyDeletesTheSelection) {
    select({5});
    frame.ecgDisplay->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key straight to the display and returns when it is handled, so no
    // event loop has to run before the check.
    QApplication::sendEvent(frame.ecgDisplay, &press);
    EXPECT_FALSE(beat(5).counted);
}

TEST_F(StripEditTest, TheClassOfOneBeatIsRelabelled) {
    // The class id is kept from before the command: relabelling changes the label of the same
    // class and, unlike reclassifying a beat, creates no new one.
    const int classId = beat(2).classId;
    select({2});
    frame.miReclassifyClassClick(labelIndex(*fixture.study.classification, "F"));
    EXPECT_EQ(fixture.study.classification->getClass(classId)->getLabel(), "F");
    EXPECT_EQ(observer.changes, 1);
    select({10});  // unclassified: nothing, no notification
    frame.miReclassifyClassClick(labelIndex(*fixture.study.classification, "F"));
    EXPECT_EQ(observer.changes, 1);
}

TEST_F(StripEditTest, RRIsAnnulledAndRestored) {
    select({6});
    const double rr = beat(6).getValue(TBeat::RR);
    // The enabled states are worked out in this handler, so it must run again after each edit
    // before they are read. Annulling and restoring exclude each other: just one of the two is
    // enabled at a time.
    frame.PopupMenu1Popup();
    EXPECT_TRUE(frame.PopupMenu1->ActionDeleteRR->isEnabled());
    EXPECT_FALSE(frame.PopupMenu1->ActionRestoreRR->isEnabled());
    frame.ActionDeleteRRExecute();
    EXPECT_EQ(beat(6).getValue(TBeat::RR), 0.0);
    frame.PopupMenu1Popup();
    EXPECT_FALSE(frame.PopupMenu1->ActionDeleteRR->isEnabled());
    EXPECT_TRUE(frame.PopupMenu1->ActionRestoreRR->isEnabled());
    frame.ActionRestoreRRExecute();
    // The restored interval is compared with a tolerance, while the annulled one must be exactly
    // 0.
    EXPECT_NEAR(beat(6).getValue(TBeat::RR), rr, 1e-9);
    EXPECT_EQ(observer.changes, 2);
}

TEST_F(StripEditTest, MenuItemsFollowTheSelection) {
    struct Case {
        std::set<int> selected;
        bool reclassifyClass, reclassifyBeat, deleteBeat, undeleteBeat;
        const char* beatCaption;
    };
    setRR(0, 0.0);
    // A class can be relabelled for a single beat that belongs to one. In the mixed row beat 3
    // allows deleting and beat 8 undeleting, so both are on, and the caption turns plural. A false
    // beat is not reclassified alone, but does not block the item when a counted beat is selected
    // with it.
    const Case cases[] = {
        {{2}, true, true, true, false, "Reclasificar latido"},    // in a class
        {{10}, false, true, true, false, "Reclasificar latido"},  // unclassified
        {{8}, false, false, false, true, "Reclasificar latido"},  // false beat
        {{0}, true, false, true, false, "Reclasificar latido"},   // RR 0
        {{3, 8}, false, true, true, true, "Reclasificar latidos"},
    };
    for (const Case& c : cases) {
        select(c.selected);
        frame.PopupMenu1Popup();
        const TStripBeatMenu& menu = *frame.PopupMenu1;
        EXPECT_EQ(menu.miReclassifyClass->menuAction()->isEnabled(), c.reclassifyClass)
            << *c.selected.begin();
        EXPECT_EQ(menu.miReclassifyBeat->menuAction()->isEnabled(), c.reclassifyBeat)
            << *c.selected.begin();
        EXPECT_EQ(menu.miDelete->isEnabled(), c.deleteBeat) << *c.selected.begin();
        EXPECT_EQ(menu.miUndelete->isEnabled(), c.undeleteBeat) << *c.selected.begin();
        EXPECT_EQ(menu.miReclassifyBeat->title().toStdString(), c.beatCaption);
    }
    // Relies on the last row of the table, whose two beats leave the plural caption in place.
    EXPECT_EQ(frame.PopupMenu1->miUndelete->text().toStdString(), "Recuperar latidos");
    const int labels = fixture.study.classification->getLabelCount();
    EXPECT_EQ(frame.PopupMenu1->miReclassifyBeat->actions().size(), labels);
    EXPECT_EQ(frame.PopupMenu1->miReclassifyClass->actions().at(1)->text().toStdString(), "V");

    frame.ecgDisplay->setSelectedBeats({});
    frame.PopupMenu1Popup();  // nothing selected: all off, the old items stay
    EXPECT_FALSE(frame.PopupMenu1->miDelete->isEnabled());
    EXPECT_FALSE(frame.PopupMenu1->miReclassifyBeat->menuAction()->isEnabled());
    EXPECT_EQ(frame.PopupMenu1->miReclassifyBeat->actions().size(), labels);
}

TEST_F(StripEditTest, ASubmenuItemReclassifiesThroughItsTag) {
    select({4});
    // Prepares the menu for the selection first, so that the submenu has an item at index 1 to
    // trigger.
    frame.PopupMenu1Popup();
    frame.PopupMenu1->miReclassifyBeat->actions().at(1)->trigger();  // "V"
    EXPECT_EQ(fixture.study.classification->getClass(beat(4).classId)->getLabel(), "V");
}

TEST_F(StripEditTest, SavingAnEventProposesTheShownSpan) {
    ScriptedEventEditor editor;
    // Keeps the scripted editor in place of the real dialogs until the end of the test, so the
    // editor must be declared before it.
    const ScopedReviewDialogs scripted(editor);
    int saved = 0;
    frame.OnSaveEvent = [&](QObject* sender) {
        EXPECT_EQ(sender, &frame);
        ++saved;
    };
    frame.cbTimeScale->setCurrentIndex(0);  // 12.5 mm/s
    frame.ecgDisplay->setStartTime(6.5);
    frame.btSaveEvent->click();
    ASSERT_EQ(editor.shown.size(), 1u);
    const TEventDraft& draft = editor.shown[0];
    // The recording's start as the display holds it, counted in days. The draft uses the same
    // unit, so a difference times 86400 gives seconds.
    const double start = frame.ecgDisplay->paintParams().signalStart;
    // The proposed length is the time the strip shows, 20 s at this scale, while the recording
    // lasts 30 s.
    EXPECT_EQ(draft.eventLength, 20);
    EXPECT_EQ(draft.recordingLength, 30);
    EXPECT_NEAR((draft.eventStart - start) * 86400.0, 6.5, 1e-6);
    EXPECT_DOUBLE_EQ(draft.recordingStart, start);
    EXPECT_TRUE(draft.showInReport);
    EXPECT_TRUE(draft.eventText.empty());
    ASSERT_EQ(events.events.size(), 1u);
    const THolterEvent& event = *events.events[0];
    // The stored event counts its start in seconds from the start of the recording, unlike the
    // draft, which holds an absolute time in days.
    EXPECT_NEAR(event.start, 6.5, 1e-6);
    EXPECT_EQ(event.duration, 15.0);
    EXPECT_EQ(event.text, "Dolor precordial");
    EXPECT_FALSE(event.inReport);
    EXPECT_EQ(events.saves, 1);
    EXPECT_EQ(saved, 1);

    editor.accept = false;  // cancelled: nothing changes
    // The editor now declines, so neither the event list nor the OnSaveEvent count may grow.
    frame.btSaveEventClick();
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_EQ(saved, 1);
}

// A strip moved before the start (an event centred on it) proposes the
// recording's start, which the event editor takes.
TEST_F(StripEditTest, TheProposedEventStartLiesInsideTheRecording) {
    ScriptedEventEditor editor;
    // Declining every draft keeps the event list untouched between the cases; just the proposals
    // matter here.
    editor.accept = false;
    const ScopedReviewDialogs scripted(editor);
    const double start = frame.ecgDisplay->paintParams().signalStart;
    // Pairs of strip start and proposed event start in seconds: -2.5 is raised to 0, while 12 lies
    // inside the recording and passes unchanged.
    const std::pair<double, double> cases[] = {{-2.5, 0.0}, {12.0, 12.0}};
    for (const auto& [shown, proposed] : cases) {
        frame.ecgDisplay->setStartTime(shown);
        frame.btSaveEventClick();
        ASSERT_FALSE(editor.shown.empty());
        EXPECT_NEAR((editor.shown.back().eventStart - start) * 86400.0, proposed, 1e-6) << shown;
    }
}

TEST(FrameECGSettings, TheColourGroupAndFilterSettingsApply) {
    StudyFixture fixture{"N N N", 10.0};
    PageSettingsDatabase settings;
    settings.settings = {
        {"colorGroup/name", "Clinic"}, {"filter/noise", "no"}, {"filter/baseline", "no"}};
    settings.group.name = "Clinic";
    // One usable line, one whose value is not a number and one without a name. The bad lines must
    // not stop the good one from applying.
    settings.group.colorBase.lines = {"Background=255", "Grid=abc", "=7"};
    TFrameECG frame(nullptr, &settings);
    frame.setStudy(&fixture.study);
    const LinearEcgParams& params = frame.ecgDisplay->paintParams();
    EXPECT_EQ(params.color("Background"), 255);
    EXPECT_EQ(params.color("Grid"), 0xC0C0C0);  // not a number: the default stays
    // setChecked does not emit clicked, so the filter handler is called by hand on the next line.
    frame.sbFilteredECG->setChecked(true);
    frame.checkFilteredECG();  // no filter stage at 250 Hz: the recording itself
    EXPECT_EQ(params.signal, fixture.signal.get());

    settings.settings.clear();  // defaults: noise and baseline filters on
    // A second frame is built after the settings are cleared, so it starts from the defaults. Its
    // filtered signal must be another object than the recording.
    TFrameECG filtered(nullptr, &settings);
    filtered.setStudy(&fixture.study);
    filtered.sbFilteredECG->setChecked(true);
    filtered.checkFilteredECG();
    EXPECT_NE(filtered.ecgDisplay->paintParams().signal, fixture.signal.get());
    EXPECT_EQ(filtered.ecgDisplay->paintParams().color("Background"), 0xFFFFFF);
}

TEST(FrameECGLifetime, AShownWindowWithPacemakerMarksClosesCleanly) {
    StudyFixture fixture{"N P N P N", 10.0};
    fixture.signal->setPacemaker(true);
    fixture.signal->setMarkerValue(-128);
    // Held by pointer so that the test can destroy the frame at a chosen moment while the study is
    // still alive.
    auto frame = std::make_unique<TFrameECG>();
    frame->resize(800, 300);
    frame->setStudy(&fixture.study);
    frame->show();
    frame->sbFilteredECG->setChecked(true);
    frame->checkFilteredECG();
    // Lets the pending paint events run, so the window has really been drawn with the filter on
    // before it is destroyed.
    QApplication::processEvents();
    frame.reset();  // closing the window redraws nothing with freed parts
    fixture.study.setModified();
}

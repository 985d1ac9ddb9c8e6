/*
 * Tests the arrhythmia page: a tree of event kinds, a list with the events of the selected kind,
 * and the sort and delete actions on that list. Events are put straight into the registered
 * analysis results, the study is set on the page, and a node is selected, which fills the list.
 * Focusing a row publishes its time span through OnSelectEvent. Deleting changes the results and
 * the study's beats, which the tests read back directly. Tree nodes are addressed by their
 * position from the top.
 */
#include "views/TFrameArrhythmia.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "model/IHolterStudyObserver.h"
#include "model/TBeat.h"
#include "platform/numbers/Formatting.h"
#include "views/ArrhythmiaRowCaption.h"
#include "views/support/RhythmAnalyses.h"
#include "views/support/StudyFixture.h"

namespace {

// Counts the two kinds of notification apart, so that a test can tell which of them an action sent
// and how often.
class CountingObserver : public IHolterStudyObserver {
public:
    void beatsChanged(THolterStudy*) override { ++beats; }
    void resultsChanged(THolterStudy*) override { ++results; }
    int beats = 0;
    int results = 0;
};

// Beats every 0.8 s from 1.0 s; pause i closes on beat 2i + 2, whose
// fiducial point (time + 0.05) is the pause's end.
double closingFiducial(int pause) { return 1.0 + 0.8 * (2 * pause + 2) + 0.05; }

// The page is declared after the study and the analyses it shows, so it is destroyed before them.
// Tests add their events before setStudy, or call notifyAnalyzed afterwards to have them shown.
class FrameArrhythmiaTest : public testing::Test {
protected:
    void SetUp() override {
        analyses.registerIn(fixture.study);
        fixture.study.addObserver(&counter);
        frame.resize(900, 400);
        // Keeps the start of each published event, so that a test can also see how many times the
        // page published.
        frame.OnSelectEvent = [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            published.push_back(frame.selectedEventStart);
        };
    }
    // The counter is destroyed before the study, which would otherwise be left with a pointer to a
    // dead observer.
    void TearDown() override { fixture.study.removeObserver(&counter); }

    // `values` pauses, each closing on its own beat.
    void addPauses(const std::vector<double>& values) {
        TEventList& pauses = analyses.events("PAUSE", "PAUSE_EVENTS");
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The start is counted back from the closing beat. Pause 0 ends at 1.0 + 0.8 * 2 +
            // 0.05 = 2.65 s, so with 2.0 s it starts at 0.65 s.
            const double end = closingFiducial(static_cast<int>(i));
            pauses.events.push_back(RhythmAnalyses::event(end - values[i], values[i], values[i]));
        }
        // The count is a result of its own beside the event list, so both are set to agree.
        analyses.count("PAUSE", "PAUSE_COUNT").value = static_cast<double>(values.size());
    }
    void selectNode(int index) { frame.treeArrhythmia->setCurrentItem(nodeAt(index)); }
    // Counts nodes from top to bottom with children after their parent, collapsed ones included: 0
    // and 6 are the two groups, 1 to 5 and 7 to 9 their children, and 10 to 12 pauses, bradycardia
    // and tachycardia.
    QTreeWidgetItem* nodeAt(int index) const {
        QTreeWidgetItemIterator it(frame.treeArrhythmia);
        for (int i = 0; i < index; ++i) ++it;
        return *it;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> texts;
        for (int row = 0; row < frame.listArrhythmia->count(); ++row)
            texts.push_back(frame.listArrhythmia->item(row)->text().toStdString());
        return texts;
    }
    bool rrExcluded(int pause) { return fixture.sequence->beat(2 * pause + 2).getValue(0) <= 0; }

    StudyFixture fixture{"N N N N N N N N N N N N N N N N N N N N", 30.0};
    RhythmAnalyses analyses;
    CountingObserver counter;
    TFrameArrhythmia frame;
    std::vector<double> published;
};

}  // namespace

TEST_F(FrameArrhythmiaTest, TreeCaptionsCountTheEventsOfEachCategory) {
    addPauses({2.0, 2.0, 1.8, 2.5, 1.6});
    // Only the events are filled in here, without their counts: the caption takes its number from
    // the list.
    analyses.events("PVC", "PAIR_EVENTS").events.assign(3, RhythmAnalyses::event(5, 1, 0));
    analyses.events("ARRHYTHMIA", "TACHY_EVENTS")
        .events.push_back(RhythmAnalyses::event(5, 30, 130));
    frame.setStudy(&fixture.study);
    const char* const expected[] = {
        "Eventos ventriculares",
        "Pares ventriculares  (3 eventos)",
        "Tripletas ventriculares  (no se registraron eventos)",
        "Taquicardias ventriculares  (no se registraron eventos)",
        "Bigeminismos  (no se registraron eventos)",
        "Trigeminismos  (no se registraron eventos)",
        "Eventos supra-ventriculares",
        "Pares supra-ventriculares  (no se registraron eventos)",
        "Tripletas supra-ventriculares  (no se registraron eventos)",
        "Taquicardias supra-ventriculares  (no se registraron eventos)",
        "Pausas RR > 1.5 seg.  (5 eventos)",
        "Bradicardia < 60 bpm  (no se registraron eventos)",
        "Taquicardia > 120 bpm  (1 eventos)",
    };
    for (int i = 0; i < 13; ++i) EXPECT_EQ(nodeAt(i)->text(0).toStdString(), expected[i]) << i;
    // Setting the study selects the first node, which is a group.
    EXPECT_EQ(frame.treeArrhythmia->currentItem(), nodeAt(0));
    EXPECT_TRUE(nodeAt(0)->isExpanded());
    EXPECT_TRUE(nodeAt(6)->isExpanded());
    EXPECT_EQ(frame.listArrhythmia->count(), 0);  // a group node lists nothing
}

TEST_F(FrameArrhythmiaTest, TheTreeIsWideEnoughForItsLongestNodeText) {
    frame.setStudy(&fixture.study);
    frame.show();
    // The widths are settled only once the window is shown and its pending events are handled.
    QApplication::processEvents();
    int longest = 0;
    for (int i = 0; i < 13; ++i)
        longest = std::max(
            longest, frame.treeArrhythmia->visualItemRect(nodeAt(i)).left() +
                         frame.treeArrhythmia->fontMetrics().horizontalAdvance(nodeAt(i)->text(0)));
    EXPECT_GE(frame.treeArrhythmia->viewport()->width(), longest);
    EXPECT_GT(frame.listArrhythmia->width(), 200);  // the list keeps the rest
}

TEST_F(FrameArrhythmiaTest, RebuildKeepsTheSelectedPositionAndExpandsBothGroups) {
    addPauses({2.0, 2.0});
    frame.setStudy(&fixture.study);
    // Collapsed on purpose, so that finding it expanded later proves the rebuild did it.
    nodeAt(6)->setExpanded(false);
    selectNode(10);
    EXPECT_EQ(frame.listArrhythmia->count(), 2);
    // The count result still says 2 after this. The caption expected below says 1, so it must
    // follow the events.
    analyses.events("PAUSE", "PAUSE_EVENTS").events.pop_back();
    fixture.study.notifyAnalyzed();  // what every analysis run ends with
    EXPECT_EQ(frame.treeArrhythmia->currentItem(), nodeAt(10));
    EXPECT_TRUE(nodeAt(6)->isExpanded());
    EXPECT_EQ(nodeAt(10)->text(0).toStdString(), "Pausas RR > 1.5 seg.  (1 eventos)");
    EXPECT_EQ(frame.listArrhythmia->count(), 1);
    fixture.study.notifyChanged();  // beat edits alone change nothing here
    EXPECT_EQ(frame.listArrhythmia->count(), 1);
}

TEST(ArrhythmiaRowCaption, ShowsTimeOfDayAndWhatTheKindMeasures) {
    using enum arrhythmia::RowDetail;
    // The recording start is a fraction of a day, while the events count seconds from it.
    const double tenOClock = 10.0 / 24;
    struct Case {
        arrhythmia::RowDetail detail;
        double start, duration, value;
        const char* caption;
    };
    // The unit is chosen before rounding: 59.96 s is under a minute and shows as 60.0 seconds,
    // while 60.0 s shows as 1:00 minutes. Minutes drop the fraction, so 75.9 s gives 1:15. A pause
    // stays in seconds even at 75. Rates are rounded, 47.6 to 48.
    const Case cases[] = {
        {None, 0, 1, 0, "10:00:00"},
        {BeatCount, 65, 3, 12, "10:01:05  (12 latidos)"},
        {Duration, 0, 3725, 0, "10:00:00  (2:05 min.)"},
        {Duration, 0, 59.96, 0, "10:00:00  (60.0 seg.)"},
        {Duration, 0, 60.0, 0, "10:00:00  (1:00 min.)"},
        {Duration, 0, 75.9, 0, "10:00:00  (1:15 min.)"},
        {PauseLength, 0, 75, 75, "10:00:00  (75.0 seg.)"},
        {RateAndDuration, 0, 25, 47.6, "10:00:00  (48 bpm / 25.0 seg.)"},
        {RateAndDuration, 0, 90, 130, "10:00:00  (130 bpm / 1:30 min.)"},
        {None, 54000, 1, 0, "01:00:00"},  // past midnight: the next day's time
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrhythmiaRowCaption(
                      c.detail, RhythmAnalyses::event(c.start, c.duration, c.value), tenOClock),
                  c.caption)
            << c.caption;
}

TEST(ArrhythmiaRowCaption, UsesTheUsersSeparators) {
    const platform::FormatSettings saved = platform::formatSettings();
    platform::FormatSettings comma = saved;
    comma.decimalSeparator = ",";
    comma.timeSeparator = ".";
    platform::setFormatSettings(comma);
    const std::string caption = arrhythmiaRowCaption(arrhythmia::RowDetail::RateAndDuration,
                                                     RhythmAnalyses::event(0, 25, 47.6), 0.5);
    // The settings belong to the whole process, so they are put back before the check.
    platform::setFormatSettings(saved);
    EXPECT_EQ(caption, "12.00.00  (48 bpm / 25,0 seg.)");
}

TEST_F(FrameArrhythmiaTest, ListFillsTheSelectedKindInTheChosenOrder) {
    addPauses({2.0, 2.5, 1.6, 2.5});
    frame.setStudy(&fixture.study);
    selectNode(10);
    // The four pauses start at 0.65, 1.75, 4.25 and 4.95 s, and the time shown drops the fraction.
    // That is why the last two both read 10:00:04.
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"10:00:00  (2.0 seg.)", "10:00:01  (2.5 seg.)",
                                        "10:00:04  (1.6 seg.)", "10:00:04  (2.5 seg.)"}));
    frame.ActionSortByDurationExecute();
    EXPECT_TRUE(frame.ActionSortByDuration->isChecked());
    EXPECT_FALSE(frame.ActionSortByTime->isChecked());
    // Equal durations keep the order of the result.
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"10:00:04  (1.6 seg.)", "10:00:00  (2.0 seg.)",
                                        "10:00:01  (2.5 seg.)", "10:00:04  (2.5 seg.)"}));
    fixture.study.notifyAnalyzed();  // a refill keeps the chosen order
    EXPECT_EQ(captions().front(), "10:00:04  (1.6 seg.)");
    frame.ActionSortByTimeExecute();
    EXPECT_EQ(captions().front(), "10:00:00  (2.0 seg.)");
}

TEST_F(FrameArrhythmiaTest, FocusPublishesTheEventSpanAndTheDeleteEntryFollowsTheKind) {
    addPauses({2.0});
    analyses.events("PVC", "PAIR_EVENTS").events.push_back(RhythmAnalyses::event(7, 0, 0));
    frame.setStudy(&fixture.study);
    selectNode(10);
    frame.listArrhythmia->setCurrentRow(0);
    // The published span is the event's start and its start plus duration, so a pause ends at the
    // fiducial point of its closing beat.
    EXPECT_DOUBLE_EQ(frame.selectedEventStart, closingFiducial(0) - 2.0);
    EXPECT_DOUBLE_EQ(frame.selectedEventEnd, closingFiducial(0));
    EXPECT_TRUE(frame.miDeleteEvent->isVisible());
    EXPECT_TRUE(frame.ActionDelete->isEnabled());
    // One publication so far: selecting the node filled the list without publishing an event.
    EXPECT_EQ(published.size(), 1U);
    // Ventricular pairs can't be deleted from here, so the action is disabled and its menu entry
    // hidden.
    selectNode(1);
    frame.listArrhythmia->setCurrentRow(0);
    EXPECT_DOUBLE_EQ(frame.selectedEventStart, 7.0);
    EXPECT_DOUBLE_EQ(frame.selectedEventEnd, 7.0);  // 0 s long
    EXPECT_FALSE(frame.ActionDelete->isEnabled());
    EXPECT_FALSE(frame.miDeleteEvent->isVisible());
}

TEST_F(FrameArrhythmiaTest, DeletingPausesRemovesThemExcludesTheirRRAndRefocuses) {
    struct Case {
        std::vector<double> pauses;
        std::vector<int> rows;
        std::vector<int> remaining;  // pauses left, in list order
        // The row expected to have the focus afterwards, or -1 for an empty list.
        int focused;
    };
    // The focus goes to the event after the last deleted one, or to the last row if there is none.
    // In the first case rows 1 and 3 go, and old row 4 becomes row 2. In the second the last two
    // go, so row 1 is the end of the list.
    const Case cases[] = {
        {{2.0, 2.2, 1.8, 2.5, 1.6}, {1, 3}, {0, 2, 4}, 2},
        {{2.0, 2.2, 1.8, 2.5}, {2, 3}, {0, 1}, 1},
        {{2.0}, {0}, {}, -1},
        {{2.0, 2.2, 1.8, 2.5, 1.6}, {0, 1, 2, 3, 4}, {}, -1},
        {{2.0, 2.0, 2.0}, {1}, {0, 2}, 1},  // equal-valued: only the selected one goes
    };
    for (const Case& c : cases) {
        // Each case gets its own study, because deleting changes the beats as well as the results.
        StudyFixture study{"N N N N N N N N N N N N N N N N N N N N", 30.0};
        RhythmAnalyses rhythm;
        rhythm.registerIn(study.study);
        CountingObserver heard;
        study.study.addObserver(&heard);
        TEventList& pauses = rhythm.events("PAUSE", "PAUSE_EVENTS");
        for (std::size_t i = 0; i < c.pauses.size(); ++i) {
            const double end = closingFiducial(static_cast<int>(i));
            pauses.events.push_back(
                RhythmAnalyses::event(end - c.pauses[i], c.pauses[i], c.pauses[i]));
        }
        // A copy, since the page removes events from the list that `pauses` refers to.
        const std::vector<TEvento> before = pauses.events;
        rhythm.count("PAUSE", "PAUSE_COUNT").value = static_cast<double>(c.pauses.size());
        TFrameArrhythmia page;
        std::vector<double> starts;
        page.OnSelectEvent = [&](QObject*) { starts.push_back(page.selectedEventStart); };
        page.setStudy(&study.study);
        QTreeWidgetItemIterator node(page.treeArrhythmia);
        for (int i = 0; i < 10; ++i) ++node;
        page.treeArrhythmia->setCurrentItem(*node);
        // Selects the rows without moving the current one, so the deletion has to go by the
        // selection.
        for (int row : c.rows) page.listArrhythmia->item(row)->setSelected(true);

        page.ActionDeleteExecute();

        ASSERT_EQ(pauses.events.size(), c.remaining.size());
        // The events left must be the very ones expected, in their old order. With three pauses of
        // 2.0 s only their starts differ, so a deletion that matched by length would fail here.
        for (std::size_t i = 0; i < c.remaining.size(); ++i)
            EXPECT_EQ(pauses.events[i], before[static_cast<std::size_t>(c.remaining[i])]);
        EXPECT_EQ(rhythm.count("PAUSE", "PAUSE_COUNT").value,
                  static_cast<double>(c.remaining.size()));
        EXPECT_EQ(page.listArrhythmia->count(), static_cast<int>(c.remaining.size()));
        EXPECT_EQ(page.listArrhythmia->currentRow(), c.focused);
        EXPECT_EQ(page.listArrhythmia->selectedItems().size(), c.focused >= 0 ? 1 : 0);
        if (c.focused >= 0) {
            const int pause = c.remaining[static_cast<std::size_t>(c.focused)];
            // The refocused row is published like one the user picks, so a listener moves on to
            // the remaining event.
            EXPECT_DOUBLE_EQ(starts.back(), before[static_cast<std::size_t>(pause)].start);
        }
        for (std::size_t i = 0; i < c.pauses.size(); ++i) {
            const bool deleted =
                std::find(c.rows.begin(), c.rows.end(), static_cast<int>(i)) != c.rows.end();
            // A pause is taken out by excluding the RR interval of its closing beat, which then
            // reads as zero or less. The beats of the pauses that stay must keep theirs.
            EXPECT_EQ(study.sequence->beat(2 * static_cast<int>(i) + 2).getValue(0) <= 0, deleted)
                << i;
        }
        // One notification for the whole deletion, however many rows it covered. It tells of
        // changed beats, not of new results.
        EXPECT_EQ(heard.beats, 1);
        EXPECT_EQ(heard.results, 0);
        // The other results were computed with the intervals now excluded, so the study marks them
        // as out of date.
        EXPECT_FALSE(study.study.resultsUpToDate);
        study.study.removeObserver(&heard);
    }
}

TEST_F(FrameArrhythmiaTest, DeletingAnEpisodeLeavesTheBeatsAndKeepsTheNode) {
    TEventList& brady = analyses.events("ARRHYTHMIA", "BRADY_EVENTS");
    brady.events = {RhythmAnalyses::event(2, 30, 45), RhythmAnalyses::event(40, 20, 50)};
    analyses.count("ARRHYTHMIA", "BRADY_COUNT").value = 2;
    frame.setStudy(&fixture.study);
    selectNode(11);
    frame.listArrhythmia->item(0)->setSelected(true);
    frame.ActionDeleteExecute();
    EXPECT_EQ(brady.events.size(), 1U);
    EXPECT_EQ(analyses.count("ARRHYTHMIA", "BRADY_COUNT").value, 1.0);
    EXPECT_EQ(frame.treeArrhythmia->currentItem(), nodeAt(11));
    EXPECT_EQ(nodeAt(11)->text(0).toStdString(), "Bradicardia < 60 bpm  (1 eventos)");
    // Removing an episode excludes no interval, so the results remain up to date, unlike after
    // deleting a pause. Observers still hear of one change to the beats.
    EXPECT_TRUE(fixture.study.resultsUpToDate);
    EXPECT_EQ(counter.beats, 1);
    for (int beat = 0; beat < 20; ++beat)
        EXPECT_GT(fixture.sequence->beat(beat).getValue(0), 0) << beat;
}

TEST_F(FrameArrhythmiaTest, DeleteDoesNothingWithoutSelectionOrOutsideDeletableKinds) {
    analyses.events("PVC", "PAIR_EVENTS").events.push_back(RhythmAnalyses::event(7, 1, 0));
    addPauses({2.0});
    frame.setStudy(&fixture.study);
    // The node is of a deletable kind, but no row is selected yet, so the action stays disabled.
    selectNode(10);
    EXPECT_FALSE(frame.ActionDelete->isEnabled());
    frame.ActionDeleteExecute();  // no row selected
    selectNode(1);
    frame.listArrhythmia->item(0)->setSelected(true);
    EXPECT_FALSE(frame.ActionDelete->isEnabled());
    // Called directly although the action is disabled, to show that the method itself checks the
    // kind and doesn't rely on the menu.
    frame.ActionDeleteExecute();
    EXPECT_EQ(analyses.events("PAUSE", "PAUSE_EVENTS").events.size(), 1U);
    EXPECT_EQ(analyses.events("PVC", "PAIR_EVENTS").events.size(), 1U);
    // An action that deletes nothing must not notify either, or the observers would take the study
    // as edited.
    EXPECT_EQ(counter.beats, 0);
}

TEST(FrameArrhythmiaStart, AStartTextThatDoesNotParseShowsElapsedTimes) {
    StudyFixture fixture{"N N N N", 10.0, 250, 1, "2024xx05100000"};
    RhythmAnalyses analyses;
    analyses.registerIn(fixture.study);
    analyses.events("PAUSE", "PAUSE_EVENTS").events.push_back(RhythmAnalyses::event(3725, 2, 2));
    TFrameArrhythmia frame;
    frame.setStudy(&fixture.study);
    QTreeWidgetItemIterator node(frame.treeArrhythmia);
    for (int i = 0; i < 10; ++i) ++node;
    frame.treeArrhythmia->setCurrentItem(*node);
    ASSERT_EQ(frame.listArrhythmia->count(), 1);
    // Without a start time the event's own seconds are shown: 3725 s is 1 hour, 2 minutes and 5
    // seconds.
    EXPECT_EQ(frame.listArrhythmia->item(0)->text().toStdString(), "01:02:05  (2.0 seg.)");
}

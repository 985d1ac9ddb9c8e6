/*
 * Drives the event list of a study through its sort, selection, new, edit and delete actions, with
 * an in-memory list behind it and a scripted editor in place of the dialog. The fixture binds the
 * frame to three events, and the tests then call the frame's own methods and read the outcome back
 * from the tree texts, the list and its count of saves. The list holds start times in seconds from
 * the recording start, while a draft carries them as day numbers, so the checks convert by 86400.
 * Rows are display positions and change with the sort, whereas published selections are indices in
 * the list.
 */
#include "views/TFrameEvents.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "platform/qt/windows/IUserPrompt.h"
#include "tests/support/MemoryEventList.h"
#include "tests/support/qt/ScriptedUserPrompt.h"
#include "views/IReviewDialogs.h"
#include "views/support/StudyFixture.h"

namespace {

// The event editor of the tests: records the draft it was shown and answers
// through `edit` (nothing set declines).
class EventsScriptedEditor : public IReviewDialogs {
public:
    // The copy is taken before `edit` runs, so `shown` keeps what the frame proposed and not what
    // the test changed afterwards.
    bool editEvent(TEventDraft& draft) override {
        shown.push_back(draft);
        return edit && edit(draft);
    }
    bool createSubclass(TSubclassDraft&) override { return false; }

    std::function<bool(TEventDraft&)> edit;
    std::vector<TEventDraft> shown;
};

class FrameEventsTest : public testing::Test {
protected:
    void SetUp() override {
        // The start, duration and text orders all differ from the list order 1, 2, 3, so a sort
        // that does nothing shows up. The lower-case "apnea" would come after the capitals in a
        // plain byte comparison.
        events.add(30, 9.7, "Dolor", true);
        events.add(10, 20, "apnea", false);
        events.add(50, 5, "Mareo", true);
        fixture.study.events = &events;
        frame.resize(700, 300);
        // The list has to be filled and attached to the study by now, because the tests expect the
        // rows without a further update.
        frame.setStudy(&fixture.study);
        // Set after the binding, so `selections` holds just what the tests cause. The index is
        // read inside the handler, so the frame must have stored it before it calls.
        frame.OnSelectEvent = [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            selections.push_back(frame.selectedEventIndex);
        };
    }
    std::vector<std::string> column(int index) const {
        std::vector<std::string> texts;
        for (int row = 0; row < frame.listEvents->topLevelItemCount(); ++row)
            texts.push_back(frame.listEvents->topLevelItem(row)->text(index).toStdString());
        return texts;
    }
    // `row` counts displayed rows, so after a sort it is not the event's index.
    void selectRow(int row) { frame.listEvents->topLevelItem(row)->setSelected(true); }

    StudyFixture fixture{"N N N N N N N N", 120.0};
    MemoryEventList events;
    // Declared after the study and the events it is bound to: members are destroyed in reverse
    // order, so the frame goes first. The same order ends `dialogs` before the editor it was
    // given.
    TFrameEvents frame;
    EventsScriptedEditor editor;
    ScopedReviewDialogs dialogs{editor};
    std::vector<int> selections;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(FrameEventsTest, RowsShowTheEventsInListOrder) {
    EXPECT_EQ(column(0), (Texts{"1", "2", "3"}));
    EXPECT_EQ(column(1), (Texts{"Dolor", "apnea", "Mareo"}));
    EXPECT_EQ(column(2),
              (Texts{"05/01/2024 10:00:30", "05/01/2024 10:00:10", "05/01/2024 10:00:50"}));
    EXPECT_EQ(column(3), (Texts{"9", "20", "5"}));  // whole seconds, truncated
    EXPECT_EQ(column(4), (Texts{"si", "-", "si"}));
    EXPECT_FALSE(frame.ActionEdit->isEnabled());
    EXPECT_FALSE(frame.ActionDelete->isEnabled());
    EXPECT_EQ(frame.updateEvents(), 3);
}

// The cases form one sequence on one frame, since each click starts from the column and direction
// the previous one left. A click on another column starts ascending even after a reversal: number
// ends as 3, 2, 1, then description gives 2, 1, 3. Reordering or dropping a case changes what the
// later ones should expect. Durations compare as numbers: 5, 9.7, 20 gives 3, 1, 2, while their
// texts would sort "20", "5", "9" and give 2, 3, 1.
TEST_F(FrameEventsTest, ColumnClicksSortByStoredValuesAndReverseOnTheSecondClick) {
    struct Case {
        int column;
        Texts numbers;
    };
    const Case cases[] = {
        {TFrameEvents::number, {"1", "2", "3"}},  // the first click keeps ascending
        {TFrameEvents::number, {"3", "2", "1"}},
        {TFrameEvents::description, {"2", "1", "3"}},  // apnea, Dolor, Mareo (case folded)
        {TFrameEvents::description, {"3", "1", "2"}},
        {TFrameEvents::startTime, {"2", "1", "3"}},  // direction -1 after the reversal
        {TFrameEvents::duration, {"3", "1", "2"}},
        {TFrameEvents::duration, {"2", "1", "3"}},
        {TFrameEvents::inReport, {"2", "1", "3"}},  // "-" before "si", ties by list order
    };
    for (const Case& c : cases) {
        frame.listEventsColumnClick(c.column);
        EXPECT_EQ(column(0), c.numbers) << c.column << " " << frame.sortDirection;
    }
}

TEST_F(FrameEventsTest, SelectionPublishesTheEventIndexOfTheRow) {
    frame.listEventsColumnClick(TFrameEvents::description);  // apnea first
    selectRow(0);
    // Row 0 shows "apnea", the second event of the list, hence index 1. The single entry also
    // proves that the sort itself published no selection.
    EXPECT_EQ(selections, (std::vector<int>{1}));
    EXPECT_TRUE(frame.ActionEdit->isEnabled());
    EXPECT_TRUE(frame.ActionDelete->isEnabled());
}

TEST_F(FrameEventsTest, NewProposesTheRecordingStartAndAppendsTheEvent) {
    editor.edit = [](TEventDraft& draft) {
        // Draft times are in days, so 90 / 86400 moves the start by 90 seconds; the frame has to
        // turn it back into 90.0 for the list.
        draft.eventStart += 90.0 / 86400;
        draft.eventText = "Palpitaciones";
        return true;
    };
    frame.ActionNewExecute();
    ASSERT_EQ(editor.shown.size(), 1U);
    const TEventDraft& shown = editor.shown[0];
    EXPECT_DOUBLE_EQ(shown.eventStart, frame.recordingStart);
    EXPECT_DOUBLE_EQ(shown.recordingStart, frame.recordingStart);
    EXPECT_EQ(shown.recordingLength, 120);
    EXPECT_EQ(shown.eventLength, 10);
    EXPECT_TRUE(shown.showInReport);
    EXPECT_TRUE(shown.eventText.empty());
    ASSERT_EQ(events.getCount(), 4);
    // Doubles near day 45296 are about 7e-12 days apart, or 0.6 microseconds, so the trip through
    // a day number cannot return exactly 90.
    EXPECT_NEAR(events.getEvent(3)->start, 90.0, 1e-6);
    EXPECT_EQ(events.getEvent(3)->duration, 10.0);
    EXPECT_EQ(events.saves, 1);
    EXPECT_EQ(column(0).back(), "4");
    EXPECT_EQ(column(1).back(), "Palpitaciones");
}

// The draft's length is in whole seconds, so accepting the editor rewrites 9.7 as 9.0 even though
// the script touches nothing but the report flag.
TEST_F(FrameEventsTest, EditProposesWholeSecondsAndStoresThem) {
    editor.edit = [](TEventDraft& draft) {
        draft.showInReport = false;
        return true;
    };
    selectRow(0);
    frame.ActionEditExecute();
    ASSERT_EQ(editor.shown.size(), 1U);
    EXPECT_EQ(editor.shown[0].eventLength, 9);
    EXPECT_EQ(editor.shown[0].eventText, "Dolor");
    // This tolerance is smaller than the step between neighbouring doubles at this size, so the
    // two values must be the same double.
    EXPECT_NEAR(editor.shown[0].eventStart, frame.recordingStart + 30.0 / 86400, 1e-12);
    EXPECT_EQ(events.getEvent(0)->duration, 9.0);
    EXPECT_NEAR(events.getEvent(0)->start, 30.0, 1e-6);
    EXPECT_FALSE(events.getEvent(0)->inReport);
    EXPECT_EQ(events.saves, 1);

    // With `edit` empty the editor returns false, and the save count has to stay at the 1 of the
    // accepted edit.
    editor.edit = nullptr;  // a cancelled editor changes nothing
    selectRow(0);
    frame.ActionEditExecute();
    EXPECT_EQ(events.saves, 1);
}

TEST_F(FrameEventsTest, DeleteAsksThenRemovesSavesAndRenumbers) {
    ScriptedUserPrompt prompt;
    selectRow(0);
    prompt.answer(platform::PromptAnswer::No);
    frame.ActionDeleteExecute();
    EXPECT_EQ(events.getCount(), 3);
    prompt.answer(platform::PromptAnswer::Yes);
    // The row is not selected again here, so a refused deletion must leave the selection in place
    // for the second try.
    frame.ActionDeleteExecute();
    EXPECT_EQ(prompt.texts(),
              (Texts{"¿Eliminar el evento seleccionado?", "¿Eliminar el evento seleccionado?"}));
    EXPECT_EQ(events.getCount(), 2);
    EXPECT_EQ(events.saves, 1);
    EXPECT_EQ(column(0), (Texts{"1", "2"}));
    EXPECT_EQ(column(1), (Texts{"apnea", "Mareo"}));
    // Removing the selected event leaves nothing selected, which has to disable the action.
    EXPECT_FALSE(frame.ActionDelete->isEnabled());
}

TEST(FrameEventsEmpty, AStudyWithoutEventsShowsNoRows) {
    StudyFixture fixture{"N N", 10.0};
    MemoryEventList none;
    fixture.study.events = &none;
    TFrameEvents frame;
    frame.setStudy(&fixture.study);
    EXPECT_EQ(frame.listEvents->topLevelItemCount(), 0);
    EXPECT_FALSE(frame.ActionEdit->isEnabled());
    // Sorting a list with no rows must be harmless and add none.
    frame.listEventsColumnClick(TFrameEvents::startTime);
    EXPECT_EQ(frame.listEvents->topLevelItemCount(), 0);
}

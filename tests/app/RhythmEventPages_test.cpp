/*
 * Checks the events page and the arrhythmia page: selecting a row in the frame must raise one
 * SelectEvent, after which the page itself gives the index of the selected event or its time span.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/pages/TFrameArrhythmiaPage.h"
#include "app/pages/TFrameEventsPage.h"
#include "app/shell/StudyViewTable.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "model/TEventList.h"
#include "model/THolterEvent.h"
#include "model/THolterStudy.h"
#include "tests/support/MemoryEventList.h"

namespace {

class PageEventLog : public IStudyPageEvents {
public:
    void pageEvent(StudyView view, TPageEvent event) override {
        raised.emplace_back(StudyViewTable::name(view), event);
    }
    std::vector<std::pair<std::string, TPageEvent>> raised;
};

}  // namespace

TEST(RhythmEventPages, EventsPageRaisesSelectEventWithTheRowsEventIndex) {
    THolterStudy study;
    study.recordingDateTime = "20240105100000";
    MemoryEventList events;
    // Out of time order on purpose of the check below: were the rows sorted by start, row 1 would
    // be the event at 30, whose index is 0, not 1.
    for (double start : {30.0, 10.0}) events.addEvent()->start = start;
    study.events = &events;
    PageEventLog log;
    TFrameEventsPage page(nullptr, log);
    page.setStudy(&study);
    auto* frame = static_cast<TFrameEvents*>(page.widget());
    frame->listEvents->topLevelItem(1)->setSelected(true);
    ASSERT_EQ(log.raised.size(), 1U);
    EXPECT_EQ(log.raised[0].first, "events");
    EXPECT_EQ(log.raised[0].second, TPageEvent::SelectEvent);
    EXPECT_EQ(page.selectedEventIndex(), 1);
    events.addEvent();
    // The event was added behind the page's back, so the third row appears through this call.
    page.updateEvents();
    EXPECT_EQ(frame->listEvents->topLevelItemCount(), 3);
}

TEST(RhythmEventPages, ArrhythmiaPageRaisesSelectEventWithTheEventSpan) {
    THolterStudy study;
    study.recordingDateTime = "20240105100000";
    TPauseAnalysis pause(2.0);
    TEvento event(0, "");
    event.start = 40.0;
    event.duration = 2.5;
    // Put straight into the analysis's own result list, so no signal has to be analysed to have a
    // pause.
    pause.getResultAs<TEventList>("PAUSE_EVENTS")->events.push_back(event);
    study.addAnalysis("PAUSE", &pause);
    PageEventLog log;
    TFrameArrhythmiaPage page(nullptr, log);
    page.setStudy(&study);
    auto* frame = static_cast<TFrameArrhythmia*>(page.widget());
    QTreeWidgetItemIterator node(frame->treeArrhythmia);
    // Ten steps in tree order from the first item reach the eleventh, so a node added before the
    // pauses changes this count.
    for (int i = 0; i < 10; ++i) ++node;  // the pauses
    frame->treeArrhythmia->setCurrentItem(*node);
    // The node is chosen first because it decides what the list holds; the two steps together
    // raise one event.
    frame->listArrhythmia->setCurrentRow(0);
    ASSERT_EQ(log.raised.size(), 1U);
    EXPECT_EQ(log.raised[0].first, "arrhythmia");
    EXPECT_EQ(log.raised[0].second, TPageEvent::SelectEvent);
    EXPECT_DOUBLE_EQ(page.selectedEventStart(), 40.0);
    // The end is start plus duration: 40.0 + 2.5 = 42.5.
    EXPECT_DOUBLE_EQ(page.selectedEventEnd(), 42.5);
}

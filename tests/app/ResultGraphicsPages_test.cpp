/*
 * Checks that each of three result graphics views turns a time picked in its frame into one
 * SelectTime event, after which the page itself gives the picked time.
 */
#include <gtest/gtest.h>

#include "app/pages/ITimePickingPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReviewPages.h"
#include "model/THolterStudy.h"
#include "views/TResultGraphicsPage.h"

namespace {

struct RecordedEvents : IStudyPageEvents {
    void pageEvent(StudyView view, TPageEvent event) override {
        raised.emplace_back(viewName(view), event);
    }
    std::vector<std::pair<std::string, TPageEvent>> raised;
};

}  // namespace

TEST(ResultGraphicsPagesTest, APickedTimeIsASelectTimeOfTheViewAndReadable) {
    TStudyPageRegistry registry;
    registerReviewPages(registry);
    THolterStudy study;
    study.recordingDateTime = "20240105083000";
    for (StudyView view : {StudyView::graphics, StudyView::pr, StudyView::qt}) {
        SCOPED_TRACE(viewName(view));
        // A new recorder for each view, declared before the page so that it outlives the page
        // reporting to it.
        RecordedEvents events;
        auto page = registry.create(view, nullptr, events);
        auto* frame = dynamic_cast<TResultGraphicsPage*>(page->widget());
        ASSERT_NE(frame, nullptr);
        page->setStudy(&study);
        // Set before the handler is called by hand: the event carries no time, so a listener has
        // to ask the page for it.
        frame->selectedTime = 45296.5;
        frame->OnSelectTime(frame);
        ASSERT_EQ(events.raised.size(), 1u);
        EXPECT_EQ(events.raised[0].first, viewName(view));
        EXPECT_EQ(events.raised[0].second, TPageEvent::SelectTime);
        EXPECT_EQ(dynamic_cast<ITimePickingPage&>(*page).selectedTime(), 45296.5);
    }
}

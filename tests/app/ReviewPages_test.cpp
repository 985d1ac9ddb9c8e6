/*
 * Checks the adapters through which the study window talks to the review pages. One test builds
 * two pages from the registry over a study of four beats and follows a selection both ways: a pick
 * in the frame raises an event and its beat id is then read from the page, while a selection sent
 * into the page raises none. The other builds a study window and compares the roles of each listed
 * view with a table.
 */
#include "app/shell/ReviewPages.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/support/AppFixtures.h"
#include "components/TBeatSelectionDisplay.h"
#include "model/THolterStudy.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "views/TFrameClassification.h"
#include "views/TFrameData.h"

namespace {

class PageEvents : public IStudyPageEvents {
public:
    void pageEvent(StudyView view, TPageEvent event) override {
        seen.emplace_back(viewName(view), event);
    }
    std::vector<std::pair<std::string, TPageEvent>> seen;
};

// The study points into the members beside it, so a BeatStudy has to stay where it was built.
struct BeatStudy {
    BeatStudy() {
        study.signal = &signal;
        study.beats = &sequence.beats();
        study.classification = &sequence.classification();
    }
    // The parentheses of the inner vector matter: with braces, 2500 and 0 would be a list of two
    // samples, not 2500 zeros.
    MemorySignal signal{250, std::vector<std::vector<int>>(2, std::vector<int>(2500, 0))};
    BeatSequence sequence{&signal};
    THolterStudy study;
};

}  // namespace

TEST(ReviewPageAdapters, BeatClassAndBeatDataPagesServeTheStudyWindow) {
    TempFolder config;
    ScopedEnv configDir("RERIDAVO_CONFIG_DIR", config.path().string());
    BeatStudy fixture;
    fixture.sequence.add("N N V N");
    TStudyPageRegistry registry;
    registerReviewPages(registry);
    PageEvents events;
    // Declared between the events and the pages, so that the pages are destroyed first, then their
    // host, and the recorder they report to after both.
    QWidget host;
    auto classes = registry.create(StudyView::classification, &host, events);
    auto data = registry.create(StudyView::data, &host, events);
    classes->setStudy(&fixture.study);
    data->setStudy(&fixture.study);

    auto* frame = dynamic_cast<TFrameClassification*>(classes->widget());
    ASSERT_NE(frame, nullptr);
    // Drops whatever setStudy may have raised, so that the count below is of the pick alone.
    events.seen.clear();
    frame->beatsDisplay->setSelectedBeatId(3);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].first, "classification");
    EXPECT_EQ(events.seen[0].second, TPageEvent::SelectBeat);
    // The event names only the view and the kind, so the id comes from the page's role; the cast
    // to a reference throws when the page lacks that role.
    EXPECT_EQ(dynamic_cast<IBeatPickingPage&>(*classes).selectedBeatId(), 3);
    dynamic_cast<IBeatFollowingPage&>(*classes).selectBeat(2);  // from the strip: reported nowhere
    EXPECT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(frame->beatsDisplay->getSelectedBeatId(), 2);

    auto* panel = dynamic_cast<TFrameData*>(data->widget());
    ASSERT_NE(panel, nullptr);
    dynamic_cast<IBeatFollowingPage&>(*data).selectBeat(2);
    ASSERT_EQ(panel->treeData->topLevelItemCount(), 1);
    EXPECT_EQ(panel->treeData->topLevelItem(0)->text(0), "Latido  [id=2]");
}

// The study window reaches each review page through the roles below; a page
// without its role would be left out of the wiring.
TEST(ReviewPageAdapters, EachPageHasTheRolesTheStudyWindowAsksOfIt) {
    TempFolder config;
    ScopedEnv configDir("RERIDAVO_CONFIG_DIR", config.path().string());
    TStudyPageRegistry registry;
    registerReviewPages(registry);
    ListedDatabase database;
    TMDIChild window(database, registry);
    using Roles = std::vector<std::string>;
    // The order of the roles counts too, as whole lists are compared: classification must give
    // picking before following.
    const struct {
        StudyView view;
        Roles roles;
    } cases[] = {
        {StudyView::ecg, {"beat picking", "ECG strip"}},
        {StudyView::data, {"beat following"}},
        {StudyView::compressedEcg, {"beat picking"}},
        {StudyView::classification, {"beat picking", "beat following"}},
        {StudyView::average, {"beat following"}},
        {StudyView::events, {"event list"}},
        {StudyView::arrhythmia, {"rhythm event"}},
        {StudyView::graphics, {"time picking"}},
        {StudyView::tables, {"time picking"}},
        {StudyView::hrv, {"time picking"}},
        {StudyView::qt, {"time picking"}},
        {StudyView::pr, {"time picking"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pageRoles(window, c.view), c.roles) << viewName(c.view);
}

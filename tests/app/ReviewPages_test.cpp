#include "app/shell/ReviewPages.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/StudyViewTable.h"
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
        seen.emplace_back(StudyViewTable::name(view), event);
    }
    std::vector<std::pair<std::string, TPageEvent>> seen;
};

struct BeatStudy {
    BeatStudy() {
        study.signal = &signal;
        study.beats = &sequence.beats();
        study.classification = &sequence.classification();
    }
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
    QWidget host;
    auto classes = registry.create(StudyView::Classification, &host, events);
    auto data = registry.create(StudyView::Data, &host, events);
    classes->setStudy(&fixture.study);
    data->setStudy(&fixture.study);

    auto* frame = dynamic_cast<TFrameClassification*>(classes->widget());
    ASSERT_NE(frame, nullptr);
    events.seen.clear();
    frame->beatsDisplay->setSelectedBeatId(3);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].first, "classification");
    EXPECT_EQ(events.seen[0].second, TPageEvent::SelectBeat);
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
    const struct {
        StudyView view;
        Roles roles;
    } cases[] = {
        {StudyView::ECG, {"beat picking", "ECG strip"}},
        {StudyView::Data, {"beat following"}},
        {StudyView::CompressedECG, {"beat picking"}},
        {StudyView::Classification, {"beat picking", "beat following"}},
        {StudyView::Average, {"beat following"}},
        {StudyView::Events, {"event list"}},
        {StudyView::Arrhythmia, {"rhythm event"}},
        {StudyView::Graphics, {"time picking"}},
        {StudyView::Tables, {"time picking"}},
        {StudyView::HRV, {"time picking"}},
        {StudyView::QT, {"time picking"}},
        {StudyView::PR, {"time picking"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageRoles(window, c.view), c.roles) << StudyViewTable::name(c.view);
}

// Each page owns its widget, a child of the host it was made for: the widget
// goes with the page and leaves nothing behind in the host.
TEST(ReviewPageAdapters, EveryPageDeletesItsWidgetWithItself) {
    TempFolder config;
    ScopedEnv configDir("RERIDAVO_CONFIG_DIR", config.path().string());
    TStudyPageRegistry registry;
    registerReviewPages(registry);
    PageEvents events;
    QWidget host;
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        auto page = registry.create(row.view, &host, events);
        const QPointer<QWidget> widget = page->widget();
        EXPECT_EQ(widget->parentWidget(), &host) << row.name;
        page.reset();
        EXPECT_TRUE(widget.isNull()) << row.name;
    }
    EXPECT_TRUE(host.findChildren<QObject*>().isEmpty());
}

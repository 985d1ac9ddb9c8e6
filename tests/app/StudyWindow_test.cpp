#include <gtest/gtest.h>

#include "app/shell/TMDIChild.h"
#include "app/shell/TStripMoves.h"
#include "app/support/AppFixtures.h"
#include "model/THolterEvent.h"

namespace {

// The names of the visible views of a window, in StudyView order; the report
// summary beside the conclusion page is left out.
std::vector<std::string> visibleViews(const TMDIChild& window) {
    std::vector<std::string> visible;
    for (int i = 0; i < static_cast<int>(StudyView::dataView); ++i) {
        const auto view = static_cast<StudyView>(i);
        if (window.isViewVisible(view)) visible.push_back(std::string(viewName(view)));
    }
    return visible;
}

class StudyWindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TMDIChild>(database, pages.registry);
        window->resize(900, 700);
        window->show();
        window->setStudy(&study);
    }
    ListedDatabase database;
    RecordingPages pages;
    THolterStudy study;
    std::unique_ptr<TMDIChild> window;
};

}  // namespace

TEST_F(StudyWindowLayout, EveryPageGetsTheStudyAndOnlyTheStripShowsAtFirst) {
    for (auto& [view, page] : pages.made) EXPECT_EQ(page->study, &study) << viewName(view);
    EXPECT_EQ(visibleViews(*window), (std::vector<std::string>{"ecg", "data"}));
}

// Each sequence of show (+) and hide (-) steps and the views visible after it.
TEST_F(StudyWindowLayout, ViewSequencesGiveTheVisibleViews) {
    using Views = std::vector<std::string>;
    const struct {
        std::vector<std::string> steps;
        Views visible;
    } cases[] = {
        {{"+graphics", "+events"}, {"ecg", "data", "events"}},
        {{"+report"}, {"report"}},
        {{"+report", "-report"}, {"ecg"}},
        {{"+events", "-graphics"}, {"ecg", "data"}},
        {{"-ecg", "+tables"}, {"data", "tables"}},
        {{"-ecg", "+tables", "+ecg"}, {"ecg", "data", "tables"}},
        {{"+conclusion", "+qt"}, {"ecg", "data", "qt"}},
        {{"-data", "+data"}, {"ecg", "data"}},
        {{"+pr"}, {"ecg", "data", "pr"}},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const std::string& step : c.steps) {
            const StudyView view = *viewNamed(step.substr(1));
            if (step[0] == '+')
                window->showView(view);
            else
                window->hideView(view);
        }
        EXPECT_EQ(visibleViews(*window), c.visible) << ::testing::PrintToString(c.steps);
    }
}

TEST_F(StudyWindowLayout, ReportIsGeneratedOnEveryShowing) {
    window->showView(StudyView::report);
    window->showView(StudyView::report);
    EXPECT_EQ(pages[StudyView::report].calls,
              (std::vector<std::string>{"generateReport", "generateReport"}));
    window->executeCommand(TMDIChild::Command::saveReport);
    window->executeCommand(TMDIChild::Command::printReport);
    window->executeCommand(TMDIChild::Command::updateEvents);
    EXPECT_EQ(pages[StudyView::report].calls.back(), "printReport");
    EXPECT_EQ(pages[StudyView::events].calls, std::vector<std::string>{"updateEvents"});
}

TEST_F(StudyWindowLayout, ConclusionShowsTheSummaryAndOtherPagesHideIt) {
    window->showView(StudyView::conclusion);
    EXPECT_FALSE(pages[StudyView::dataView].widget()->isHidden());
    EXPECT_TRUE(pages[StudyView::conclusion].dataDown);
    pages[StudyView::conclusion].dataDown = false;
    pages[StudyView::conclusion].raise(TPageEvent::DataToggled);
    EXPECT_TRUE(pages[StudyView::dataView].widget()->isHidden());
    window->showView(StudyView::conclusion);
    window->showView(StudyView::events);
    EXPECT_TRUE(pages[StudyView::dataView].widget()->isHidden());
}

TEST_F(StudyWindowLayout, StripPanelKeepsTheHeightTheUserChose) {
    window->showView(StudyView::graphics);
    EXPECT_EQ(window->ecgPanelHeight(), 198);
    EXPECT_EQ(pages[StudyView::ecg].widget()->parentWidget()->height(), 198);
    window->hideView(StudyView::graphics);
    window->showView(StudyView::tables);
    EXPECT_EQ(pages[StudyView::ecg].widget()->parentWidget()->height(), 198);
}

TEST(StripMoveArithmetic, TimesAndEventsPlaceTheStrip) {
    const double start = 46000.0;  // a recording start, days
    const double at600 = start + 600.0 / 86400.0;
    EXPECT_NEAR(TStripMoves::forSelectedTime(at600, start, 10.0, true), 595.0, 1e-6);
    EXPECT_NEAR(TStripMoves::forSelectedTime(at600, start, 10.0, false), 600.0, 1e-6);
    EXPECT_DOUBLE_EQ(TStripMoves::forStudyEvent(100.0, 20.0, 10.0), 105.0);
    EXPECT_DOUBLE_EQ(TStripMoves::forRhythmEvent(100.0, 120.0, 10.0), 105.0);
}

TEST_F(StudyWindowLayout, SelectionsOnPagesMoveTheStrip) {
    RecordingPage& strip = pages[StudyView::ecg];
    strip.start = 46000.0;
    pages[StudyView::graphics].time = 46000.0 + 600.0 / 86400.0;
    pages[StudyView::graphics].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 595.0, 1e-6);
    pages[StudyView::tables].time = pages[StudyView::graphics].time;
    pages[StudyView::tables].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 600.0, 1e-6);
    pages[StudyView::arrhythmia].eventStart = 100.0;
    pages[StudyView::arrhythmia].eventEnd = 120.0;
    pages[StudyView::arrhythmia].raise(TPageEvent::SelectEvent);
    EXPECT_DOUBLE_EQ(strip.startTime, 105.0);
    EXPECT_EQ(strip.highlight, (std::pair<double, double>{100.0, 120.0}));
    pages[StudyView::classification].beatId = 7;
    pages[StudyView::classification].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(strip.calls.back(), "showBeat 7");
}

TEST_F(StudyWindowLayout, BeatSelectedInTheStripReachesDataAndVisibleAverage) {
    pages[StudyView::ecg].beatId = 12;
    pages[StudyView::ecg].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(pages[StudyView::data].calls, std::vector<std::string>{"selectBeat 12"});
    EXPECT_TRUE(pages[StudyView::average].calls.empty());
    window->showView(StudyView::average);  // selects the strip's beat on showing
    pages[StudyView::ecg].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(pages[StudyView::average].calls,
              (std::vector<std::string>{"selectBeat 12", "selectBeat 12"}));
    pages[StudyView::ecg].raise(TPageEvent::DblClickBeat);
    EXPECT_TRUE(window->isViewVisible(StudyView::classification));
    EXPECT_EQ(pages[StudyView::classification].calls.back(), "selectBeat 12");
}

TEST(StudyWindowClose, ClosingClosesTheStudyOnceAndUnregisteredNamesGetEmptyPages) {
    ListedDatabase database;
    TStudyPageRegistry empty;
    THolterStudy study;
    {
        TMDIChild window(database, empty);
        window.setStudy(&study);
        window.showView(StudyView::graphics);
        EXPECT_TRUE(window.isViewVisible(StudyView::graphics));
    }
    EXPECT_EQ(database.closed, std::vector<THolterStudy*>{&study});
}

// A view nobody registered has an empty page, which has no role: the
// selections and commands that would reach it reach nothing, and the other
// pages are left as they were.
TEST(StudyWindowRoles, PagesWithoutARoleLeaveTheWiringWithoutEffect) {
    ListedDatabase database;
    RecordingPages pages;
    for (StudyView view : {StudyView::ecg, StudyView::dataView, StudyView::report})
        pages.registry.remove(view);
    THolterStudy study;
    TMDIChild window(database, pages.registry);
    window.setStudy(&study);
    EXPECT_EQ(pageRoles(window, StudyView::ecg), std::vector<std::string>{});
    EXPECT_EQ(pageRoles(window, StudyView::classification).size(), 9u);

    pages[StudyView::classification].beatId = 7;
    pages[StudyView::classification].raise(TPageEvent::SelectBeat);
    pages[StudyView::graphics].raise(TPageEvent::SelectTime);
    pages[StudyView::arrhythmia].raise(TPageEvent::SelectEvent);
    pages[StudyView::classification].raise(TPageEvent::DblClickBeat);
    EXPECT_TRUE(window.isViewVisible(StudyView::classification));
    EXPECT_EQ(pages[StudyView::classification].calls, std::vector<std::string>{});

    window.executeCommand(TMDIChild::Command::saveReport);
    window.showView(StudyView::report);
    EXPECT_TRUE(window.isViewVisible(StudyView::report));
    window.showView(StudyView::conclusion);
    EXPECT_TRUE(pages[StudyView::conclusion].dataDown);
    EXPECT_TRUE(window.isViewVisible(StudyView::conclusion));
}

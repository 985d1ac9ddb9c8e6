#include <gtest/gtest.h>

#include "app/TMDIChild.h"
#include "app/TStripMoves.h"
#include "app/support/AppFixtures.h"
#include "model/THolterEvent.h"

namespace {

const std::vector<std::string> kViews = {
    "ecg",    "data",   "report",     "compressedEcg", "classification", "graphics",
    "events", "tables", "conclusion", "arrhythmia",    "average",        "hrv",
    "qt",     "pr"};

// The visible views of a window, in kViews order.
std::vector<std::string> visibleViews(const TMDIChild& window) {
    std::vector<std::string> visible;
    for (const std::string& view : kViews)
        if (window.isViewVisible(view)) visible.push_back(view);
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
    for (auto& [name, page] : pages.made) EXPECT_EQ(page->study, &study) << name;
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
        {{"+nothing"}, {"ecg", "data"}},
        {{"-data", "+data"}, {"ecg", "data"}},
        {{"+pr", "-nothing"}, {"ecg", "data", "pr"}},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const std::string& step : c.steps) {
            if (step[0] == '+')
                window->showView(step.substr(1));
            else
                window->hideView(step.substr(1));
        }
        EXPECT_EQ(visibleViews(*window), c.visible) << ::testing::PrintToString(c.steps);
    }
}

TEST_F(StudyWindowLayout, ReportIsGeneratedOnEveryShowing) {
    window->showView("report");
    window->showView("report");
    EXPECT_EQ(pages["report"].calls,
              (std::vector<std::string>{"generateReport", "generateReport"}));
    window->executeCommand("saveReport");
    window->executeCommand("printReport");
    window->executeCommand("updateEvents");
    window->executeCommand("other");
    EXPECT_EQ(pages["report"].calls.back(), "printReport");
    EXPECT_EQ(pages["events"].calls, std::vector<std::string>{"updateEvents"});
}

TEST_F(StudyWindowLayout, ConclusionShowsTheSummaryAndOtherPagesHideIt) {
    window->showView("conclusion");
    EXPECT_FALSE(pages["dataView"].widget()->isHidden());
    EXPECT_TRUE(pages["conclusion"].dataDown);
    pages["conclusion"].dataDown = false;
    pages["conclusion"].raise(TPageEvent::DataToggled);
    EXPECT_TRUE(pages["dataView"].widget()->isHidden());
    window->showView("conclusion");
    window->showView("events");
    EXPECT_TRUE(pages["dataView"].widget()->isHidden());
}

TEST_F(StudyWindowLayout, StripPanelKeepsTheHeightTheUserChose) {
    window->showView("graphics");
    EXPECT_EQ(window->ecgPanelHeight(), 198);
    EXPECT_EQ(pages["ecg"].widget()->parentWidget()->height(), 198);
    window->hideView("graphics");
    window->showView("tables");
    EXPECT_EQ(pages["ecg"].widget()->parentWidget()->height(), 198);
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
    RecordingPage& strip = pages["ecg"];
    strip.start = 46000.0;
    pages["graphics"].time = 46000.0 + 600.0 / 86400.0;
    pages["graphics"].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 595.0, 1e-6);
    pages["tables"].time = pages["graphics"].time;
    pages["tables"].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 600.0, 1e-6);
    pages["arrhythmia"].eventStart = 100.0;
    pages["arrhythmia"].eventEnd = 120.0;
    pages["arrhythmia"].raise(TPageEvent::SelectEvent);
    EXPECT_DOUBLE_EQ(strip.startTime, 105.0);
    EXPECT_EQ(strip.highlight, (std::pair<double, double>{100.0, 120.0}));
    pages["classification"].beatId = 7;
    pages["classification"].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(strip.calls.back(), "showBeat 7");
}

TEST_F(StudyWindowLayout, BeatSelectedInTheStripReachesDataAndVisibleAverage) {
    pages["ecg"].beatId = 12;
    pages["ecg"].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(pages["data"].calls, std::vector<std::string>{"selectBeat 12"});
    EXPECT_TRUE(pages["average"].calls.empty());
    window->showView("average");  // selects the strip's beat on showing
    pages["ecg"].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(pages["average"].calls, (std::vector<std::string>{"selectBeat 12", "selectBeat 12"}));
    pages["ecg"].raise(TPageEvent::DblClickBeat);
    EXPECT_TRUE(window->isViewVisible("classification"));
    EXPECT_EQ(pages["classification"].calls.back(), "selectBeat 12");
}

TEST(StudyWindowClose, ClosingClosesTheStudyOnceAndUnregisteredNamesGetEmptyPages) {
    ListedDatabase database;
    TStudyPageRegistry empty;
    THolterStudy study;
    {
        TMDIChild window(database, empty);
        window.setStudy(&study);
        window.showView("graphics");
        EXPECT_TRUE(window.isViewVisible("graphics"));
    }
    EXPECT_EQ(database.closed, std::vector<THolterStudy*>{&study});
}

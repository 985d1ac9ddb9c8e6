#include <gtest/gtest.h>

#include <QPointer>

#include "app/shell/StudyViewTable.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TStripMoves.h"
#include "app/support/AppFixtures.h"
#include "model/THolterEvent.h"

namespace {

// The names of the visible views of a window, in StudyView order (the report
// summary beside the conclusion page never counts as visible).
std::vector<std::string> visibleViews(const TMDIChild& window) {
    std::vector<std::string> visible;
    for (const StudyViewRow& row : StudyViewTable::rows())
        if (window.isViewVisible(row.view)) visible.emplace_back(row.name);
    return visible;
}

// The window is declared last, so it is destroyed first, while the database, the registry and the
// study it uses still exist.
class StudyWindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // On a repeated call the new window is built before the assignment destroys the old one,
        // and destroying the old one closes its study.
        window = std::make_unique<TMDIChild>(database, pages.registry);
        // A fixed size keeps the panel height that one of the tests expects reproducible.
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
    for (auto& [view, page] : pages.made)
        EXPECT_EQ(page->study, &study) << StudyViewTable::name(view);
    EXPECT_EQ(visibleViews(*window), (std::vector<std::string>{"ecg", "data"}));
}

// Each sequence of show (+) and hide (-) steps and the views visible after it.
TEST_F(StudyWindowLayout, ViewSequencesGiveTheVisibleViews) {
    using Views = std::vector<std::string>;
    // One page at a time shows beside the strip and the data: showing events replaces graphics.
    // Hiding a page clears that place even when another page fills it, so "-graphics" takes events
    // away. The report hides everything else, and hiding it brings back the strip but not the
    // data.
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
        // Steps build on the window's state, so each case starts with a new window; the one made
        // before the test body is replaced at once.
        SetUp();
        for (const std::string& step : c.steps) {
            // The first character is the sign and the rest the view's name. The result is
            // dereferenced unchecked, so a step must spell a name the table knows.
            const StudyView view = *StudyViewTable::named(step.substr(1));
            if (step[0] == '+')
                window->showView(view);
            else
                window->hideView(view);
        }
        EXPECT_EQ(visibleViews(*window), c.visible) << ::testing::PrintToString(c.steps);
    }
}

TEST_F(StudyWindowLayout, ReportIsGeneratedOnEveryShowing) {
    window->showView(StudyView::Report);
    window->showView(StudyView::Report);
    // The second showing generates again although the report is already visible.
    EXPECT_EQ(pages[StudyView::Report].calls,
              (std::vector<std::string>{"generateReport", "generateReport"}));
    window->executeCommand(TMDIChild::Command::SaveReport);
    window->executeCommand(TMDIChild::Command::PrintReport);
    window->executeCommand(TMDIChild::Command::UpdateEvents);
    // UpdateEvents was sent last but goes to the events page, so printing remains the report's
    // latest call.
    EXPECT_EQ(pages[StudyView::Report].calls.back(), "printReport");
    EXPECT_EQ(pages[StudyView::Events].calls, std::vector<std::string>{"updateEvents"});
}

TEST_F(StudyWindowLayout, ConclusionShowsTheSummaryAndOtherPagesHideIt) {
    window->showView(StudyView::Conclusion);
    // The summary is looked up through its widget, since isViewVisible does not count it.
    EXPECT_FALSE(pages[StudyView::DataView].widget()->isHidden());
    EXPECT_TRUE(pages[StudyView::Conclusion].dataDown);
    // The event itself carries no state: the page's dataDown field is set first, and raising the
    // event then makes the window hide the summary.
    pages[StudyView::Conclusion].dataDown = false;
    pages[StudyView::Conclusion].raise(TPageEvent::DataToggled);
    EXPECT_TRUE(pages[StudyView::DataView].widget()->isHidden());
    window->showView(StudyView::Conclusion);
    window->showView(StudyView::Events);
    EXPECT_TRUE(pages[StudyView::DataView].widget()->isHidden());
}

TEST_F(StudyWindowLayout, StripPanelKeepsTheHeightTheUserChose) {
    window->showView(StudyView::Graphics);
    EXPECT_EQ(window->ecgPanelHeight(), 198);
    // The strip's panel is the parent of the page's widget, so this compares the height the window
    // reports with the one really laid out.
    EXPECT_EQ(pages[StudyView::ECG].widget()->parentWidget()->height(), 198);
    window->hideView(StudyView::Graphics);
    window->showView(StudyView::Tables);
    // Hiding one page and showing a different one must give the strip the same height again.
    EXPECT_EQ(pages[StudyView::ECG].widget()->parentWidget()->height(), 198);
}

TEST(StripMoveArithmetic, TimesAndEventsPlaceTheStrip) {
    const double start = 46000.0;  // a recording start, days
    const double at600 = start + 600.0 / 86400.0;
    // Times are in days and the result in seconds from the start. With true the time lands in the
    // middle of the 10 s strip, 600 - 10 / 2 = 595; with false it is the strip's left edge, 600.
    // Doubles near 46000 days are about 6e-7 s apart, hence the tolerance instead of an exact
    // comparison.
    EXPECT_NEAR(TStripMoves::forSelectedTime(at600, start, 10.0, true), 595.0, 1e-6);
    EXPECT_NEAR(TStripMoves::forSelectedTime(at600, start, 10.0, false), 600.0, 1e-6);
    // Both calls describe the same event, once by start and length and once by start and end. Its
    // middle is 110, and half a strip less gives 105.
    EXPECT_DOUBLE_EQ(TStripMoves::forStudyEvent(100.0, 20.0, 10.0), 105.0);
    EXPECT_DOUBLE_EQ(TStripMoves::forRhythmEvent(100.0, 120.0, 10.0), 105.0);
}

TEST_F(StudyWindowLayout, SelectionsOnPagesMoveTheStrip) {
    RecordingPage& strip = pages[StudyView::ECG];
    strip.start = 46000.0;
    // The same instant gives 595 from the graphics and 600 from the tables: the first centres the
    // strip on it, the second starts the strip there.
    pages[StudyView::Graphics].time = 46000.0 + 600.0 / 86400.0;
    pages[StudyView::Graphics].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 595.0, 1e-6);
    pages[StudyView::Tables].time = pages[StudyView::Graphics].time;
    pages[StudyView::Tables].raise(TPageEvent::SelectTime);
    EXPECT_NEAR(strip.startTime, 600.0, 1e-6);
    pages[StudyView::Arrhythmia].eventStart = 100.0;
    pages[StudyView::Arrhythmia].eventEnd = 120.0;
    pages[StudyView::Arrhythmia].raise(TPageEvent::SelectEvent);
    EXPECT_DOUBLE_EQ(strip.startTime, 105.0);
    // The highlight spans the whole event, while the strip's start is worked out from its middle.
    EXPECT_EQ(strip.highlight, (std::pair<double, double>{100.0, 120.0}));
    pages[StudyView::Classification].beatId = 7;
    pages[StudyView::Classification].raise(TPageEvent::SelectBeat);
    // A selected beat is passed on by its id, not turned into a time first.
    EXPECT_EQ(strip.calls.back(), "showBeat 7");
}

TEST_F(StudyWindowLayout, BeatSelectedInTheStripReachesDataAndVisibleAverage) {
    pages[StudyView::ECG].beatId = 12;
    pages[StudyView::ECG].raise(TPageEvent::SelectBeat);
    EXPECT_EQ(pages[StudyView::Data].calls, std::vector<std::string>{"selectBeat 12"});
    // The average page is hidden, so the beat does not reach it yet.
    EXPECT_TRUE(pages[StudyView::Average].calls.empty());
    window->showView(StudyView::Average);  // selects the strip's beat on showing
    pages[StudyView::ECG].raise(TPageEvent::SelectBeat);
    // One call comes from showing the page and one from the event raised after it.
    EXPECT_EQ(pages[StudyView::Average].calls,
              (std::vector<std::string>{"selectBeat 12", "selectBeat 12"}));
    pages[StudyView::ECG].raise(TPageEvent::DblClickBeat);
    EXPECT_TRUE(window->isViewVisible(StudyView::Classification));
    EXPECT_EQ(pages[StudyView::Classification].calls.back(), "selectBeat 12");
}

TEST(StudyWindowClose, ClosingClosesTheStudyOnceAndUnregisteredNamesGetEmptyPages) {
    ListedDatabase database;
    TStudyPageRegistry empty;
    THolterStudy study;
    {
        TMDIChild window(database, empty);
        window.setStudy(&study);
        window.showView(StudyView::Graphics);
        EXPECT_TRUE(window.isViewVisible(StudyView::Graphics));
    }
    // The window is destroyed at the end of the inner block. Comparing the whole list fails both
    // when the study was never closed and when it was closed twice.
    EXPECT_EQ(database.closed, std::vector<THolterStudy*>{&study});
}

// The window's pages go before the study is closed, each page with its
// widget; nothing is deleted twice.
TEST(StudyWindowClose, EveryPageWidgetGoesBeforeTheStudyCloses) {
    struct CheckingDatabase : ListedDatabase {
        void closeStudy(THolterStudy* study) override {
            // A QPointer becomes null when its object is destroyed, so this proves the widgets are
            // gone at the moment the study closes.
            for (const QPointer<QWidget>& widget : widgets) EXPECT_TRUE(widget.isNull());
            ListedDatabase::closeStudy(study);
        }
        std::vector<QPointer<QWidget>> widgets;
    } database;
    RecordingPages pages;
    THolterStudy study;
    {
        TMDIChild window(database, pages.registry);
        window.setStudy(&study);
        for (auto& [view, page] : pages.made) database.widgets.emplace_back(page->widget());
        // Without this count an empty list would let the check in closeStudy pass without looking
        // at anything.
        EXPECT_EQ(database.widgets.size(), StudyViewTable::rows().size());
    }
    EXPECT_EQ(database.closed, std::vector<THolterStudy*>{&study});
}

// A view nobody registered has an empty page, which has no role: the
// selections and commands that would reach it reach nothing, and the other
// pages are left as they were.
TEST(StudyWindowRoles, PagesWithoutARoleLeaveTheWiringWithoutEffect) {
    ListedDatabase database;
    RecordingPages pages;
    // The views are removed before the window is built, because it takes its pages from the
    // registry.
    for (StudyView view : {StudyView::ECG, StudyView::DataView, StudyView::Report})
        pages.registry.remove(view);
    THolterStudy study;
    TMDIChild window(database, pages.registry);
    window.setStudy(&study);
    EXPECT_EQ(pageRoles(window, StudyView::ECG), std::vector<std::string>{});
    EXPECT_EQ(pageRoles(window, StudyView::Classification).size(), 9u);

    pages[StudyView::Classification].beatId = 7;
    pages[StudyView::Classification].raise(TPageEvent::SelectBeat);
    pages[StudyView::Graphics].raise(TPageEvent::SelectTime);
    pages[StudyView::Arrhythmia].raise(TPageEvent::SelectEvent);
    pages[StudyView::Classification].raise(TPageEvent::DblClickBeat);
    EXPECT_TRUE(window.isViewVisible(StudyView::Classification));
    // The double click still opens the classification page, but no beat is handed to it.
    EXPECT_EQ(pages[StudyView::Classification].calls, std::vector<std::string>{});

    window.executeCommand(TMDIChild::Command::SaveReport);
    window.showView(StudyView::Report);
    EXPECT_TRUE(window.isViewVisible(StudyView::Report));
    window.showView(StudyView::Conclusion);
    // The conclusion page is told that the summary is down even though no summary page was
    // registered.
    EXPECT_TRUE(pages[StudyView::Conclusion].dataDown);
    EXPECT_TRUE(window.isViewVisible(StudyView::Conclusion));
}

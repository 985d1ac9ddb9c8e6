/*
 * Checks the heart rate variability page: a summary with a risk mark, a time and a frequency
 * table, and two boxes of graphics, one of these four views visible at a time. Tests fill an "HRV"
 * analysis by hand, bind a page and read its labels, cells and axes. Later changes to the values
 * appear once the study calls notifyAnalyzed. The hours in titles and axes come from the time of
 * the last beat, counted up to whole hours. One test changes the language and locale folder, which
 * outlive it, and has to put them back.
 */
#include "views/TFrameHRV.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"
#include "platform/text/Translation.h"
#include "tests/support/MoBuilder.h"
#include "tests/support/TempFolder.h"
#include "views/support/ResultsStudy.h"

namespace {

constexpr double kHrvStart = 45296.0 + (9 + 37.0 / 60 + 45.0 / 3600) / 24;  // 2024-01-05 09:37:45

// A study started 09:37:45 whose last beat ends `lastBeat` seconds later,
// with a hand-filled "HRV" analysis.
struct HRVStudy {
    // The text after "@" sets the last beat in seconds. The default 83400 is 23 hours and 10
    // minutes, which the page counts as 24 hours.
    explicit HRVStudy(const std::string& lastBeat = "83400")
        : fixture("N N@" + lastBeat, 10, 250, 1, "20240105093745") {
        fixture.study.addAnalysis("HRV", &analysis);
    }
    // A second call with the same name changes the result already published, so a bound page sees
    // the new number at its next refresh. If the name is unknown or holds another type, the cast
    // gives null and a new value is published.
    void setValue(std::string_view name, double value) {
        auto* found = dynamic_cast<TValue*>(analysis.getResult(name));
        (found != nullptr ? *found : analysis.publish<TValue>(name)).value = value;
    }
    // Sample i lies at 3600 * i seconds, so {4000, 0, 3900} covers hours 0, 1 and 2. A braced list
    // picks this overload, a count and a value the next one.
    TTrend& hourly(std::string_view name, std::initializer_list<double> values) {
        auto& trend = analysis.publish<TTrend>(name);
        int i = 0;
        for (double v : values) trend.add(3600.0 * i++, v);
        return trend;
    }
    TTrend& hourly(std::string_view name, int hours, double value) {
        auto& trend = analysis.publish<TTrend>(name);
        for (int i = 0; i < hours; ++i) trend.add(3600.0 * i, value);
        return trend;
    }

    // Declared before the fixture, whose study is handed a pointer to it, so the study is
    // destroyed first.
    PublishingAnalysis analysis;
    StudyFixture fixture;
};

struct HRVPage : BoundPage<TFrameHRV> {
    explicit HRVPage(HRVStudy& hrv) : BoundPage(hrv.fixture.study, QSize(800, 600)) {}
};

std::string cell(const QTreeWidget& table, int row, int column) {
    return table.topLevelItem(row)->text(column).toStdString();
}

// Flattens the table row by row into one list, so that a single comparison covers every cell.
std::vector<std::string> rowsOf(const QTreeWidget& table) {
    std::vector<std::string> texts;
    for (int r = 0; r < table.topLevelItemCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) texts.push_back(cell(table, r, c));
    }
    return texts;
}

std::string label(const QLabel* shown) { return shown->text().toStdString(); }

// The values lie on both sides of a half, 137.4 and 137.6, and include a negative and a zero.
// These last two are valid figures and appear in the summary as numbers, not as dashes.
void fillSummary(HRVStudy& hrv) {
    hrv.setValue("SDNN", 137.4);
    hrv.setValue("SDNN_IDX", 137.6);
    hrv.setValue("SDANN_IDX", -3);
    hrv.setValue("RMSSD", 0);
    hrv.setValue("PNN50", 4.2);
    hrv.setValue("HRV_INDEX", 17.8);
    hrv.setValue("TINN_INDEX", 250);
}

}  // namespace

TEST(FrameHRVTest, SummaryRoundsEachValueAndMarksTheRisk) {
    HRVStudy hrv;
    fillSummary(hrv);
    HRVPage page(hrv);
    const TFrameHRV& f = page.frame;
    EXPECT_EQ(label(f.lbSDNN), "137 ms");
    EXPECT_EQ(label(f.lbSDNN_IDX), "138 ms");
    EXPECT_EQ(label(f.lbSDANN_IDX), "-3 ms");
    EXPECT_EQ(label(f.lbRMSSD), "0 ms");
    EXPECT_EQ(label(f.lbPNN50), "4 %");
    EXPECT_EQ(label(f.lbHRV_INDEX), "18");
    EXPECT_EQ(label(f.lbTINN_INDEX), "250 ms");
    // The risk mark is made of bold type and a grey background together, and follows SDNN: 137.4
    // marks low here, 60 marks medium, and 40 marks high in the rebinding test.
    EXPECT_TRUE(f.stLow->font().bold());
    EXPECT_EQ(f.stLow->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_FALSE(f.stMedium->font().bold());
    hrv.setValue("SDNN", 60);
    hrv.fixture.study.notifyAnalyzed();
    EXPECT_EQ(label(f.lbSDNN), "60 ms");
    // The refresh has to clear the former mark as well as set the new one, or two levels would
    // stand out at once.
    EXPECT_FALSE(f.stLow->font().bold());
    EXPECT_NE(f.stLow->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(f.stMedium->font().bold());
    EXPECT_FALSE(f.stHigh->font().bold());
}

TEST(FrameHRVTest, TablesHaveSummaryRowsAndOneRowPerHour) {
    HRVStudy hrv;
    fillSummary(hrv);
    hrv.setValue("AVGNN", 812.6);
    hrv.setValue("AVGNN_AWAKE", 0.4);
    hrv.setValue("AVGNN_ASLEEP", 0);
    hrv.setValue("LF_HF_RATIO", 1.234);
    hrv.hourly("AVGNN_PER_HOUR", 24, 800.0);
    hrv.hourly("NN_COUNT_PER_HOUR", {4000, 0, 3900});
    hrv.hourly("SDNN_PER_HOUR", 24, 120.4);
    HRVPage page(hrv);
    const QTreeWidget& time = *page.frame.tableTime;
    // Three summary rows come first, then one row per hour, 3 + 24 = 27. Hour h is therefore in
    // row h + 3.
    ASSERT_EQ(time.topLevelItemCount(), 27);
    EXPECT_EQ(time.columnCount(), 6);
    EXPECT_EQ(page.frame.tableFreq->columnCount(), 11);
    EXPECT_EQ(page.frame.tableFreq->topLevelItemCount(), 27);
    const std::vector<std::string> captions{"24 hs.", "Vigilia", "Sueño", "09:37", "10:37"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(cell(time, r, 0), captions[r]);
    // Row 26 is hour 23: 09:37 plus 23 hours wraps past midnight to 08:37.
    EXPECT_EQ(cell(time, 26, 0), "08:37");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(cell(time, r, 1), "-");
    EXPECT_EQ(cell(time, 0, 2), "813");
    // A table cell shows a dash for a value of exactly 0, tested before rounding: 0.4 still
    // appears as "0", while the 0 in the next row becomes "-".
    EXPECT_EQ(cell(time, 1, 2), "0");
    EXPECT_EQ(cell(time, 2, 2), "-");
    EXPECT_EQ(cell(time, 0, 3), "137");
    EXPECT_EQ(cell(time, 3, 1), "4000");
    // Row 4 is hour 1, whose count is 0, so it gets the dash too.
    EXPECT_EQ(cell(time, 4, 1), "-");
    EXPECT_EQ(cell(time, 6, 1), "-");  // past the end of the hourly counts
    EXPECT_EQ(cell(time, 3, 3), "120");
    EXPECT_EQ(cell(time, 3, 4), "-");  // no hourly RMSSD
    EXPECT_EQ(cell(*page.frame.tableFreq, 0, 9), "1.23");
    // The whole-day row is the darkest, the waking and sleeping rows are lighter, and the hourly
    // rows are white.
    const int shades[] = {221, 238, 238, 255, 255};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(time.topLevelItem(r)->background(0).color(),
                  QColor(shades[r], shades[r], shades[r]));
    }
    // A refresh without new values must give the same cells in the same rows, so the tables have
    // to be refilled and not added to.
    const auto before = rowsOf(time);
    const auto beforeFreq = rowsOf(*page.frame.tableFreq);
    hrv.fixture.study.notifyAnalyzed();
    EXPECT_EQ(rowsOf(time), before);
    EXPECT_EQ(rowsOf(*page.frame.tableFreq), beforeFreq);
}

TEST(FrameHRVTest, HourCountOfTheBeatsGoesIntoTitlesAndAxes) {
    // The hours round up: 83400 / 3600 = 23.17 gives 24, and 86401 / 3600, one second over a day,
    // gives 25. The axis then ends 25/24 of a day after the start.
    for (auto [lastBeat, hours] : {std::pair{"83400", 24}, std::pair{"86401", 25}}) {
        HRVStudy hrv(lastBeat);
        hrv.hourly("SDNN_PER_HOUR", hours, 100);
        HRVPage page(hrv);
        const std::string n = std::to_string(hours);
        EXPECT_EQ(page.frame.trendSDNN->getTitle(), "SDNN - " + n + " horas");
        EXPECT_EQ(page.frame.trendHF->getTitle(), "Potencia HF - tendencia " + n + " horas");
        // The trends of five-minute segments have a fixed title without the hour count.
        EXPECT_EQ(page.frame.trendAVGNN5->getTitle(), "NN promedio - segmentos 5 min.");
        EXPECT_DOUBLE_EQ(page.frame.trendSDNN->getTimeStart(), kHrvStart);
        EXPECT_DOUBLE_EQ(page.frame.trendSDNN->getTimeEnd(), kHrvStart + hours / 24.0);
        EXPECT_EQ(cell(*page.frame.tableTime, 0, 0), n + " hs.");
    }
}

TEST(FrameHRVTest, MissingAnalysisShowsDashesAndEmptyGraphics) {
    StudyFixture fixture("N N@83400", 10, 250, 1, "20240105093745");
    BoundPage<TFrameHRV> page(fixture.study, QSize(800, 600));
    EXPECT_EQ(label(page.frame.lbSDNN), "-");
    EXPECT_EQ(label(page.frame.lbHRV_INDEX), "-");
    EXPECT_TRUE(page.frame.stHigh->font().bold());
    // The beats span as many hours as in the other tests, yet only the summary rows appear: hourly
    // rows need hourly results.
    ASSERT_EQ(page.frame.tableFreq->topLevelItemCount(), 3);
    EXPECT_EQ(cell(*page.frame.tableFreq, 0, 9), "-");
    page.frame.btGraphicsFreqClick();
    page.frame.grab();  // draws every graphic over no results
}

TEST(FrameHRVTest, ButtonsShowOneViewAtATime) {
    HRVStudy hrv;
    HRVPage page(hrv);
    TFrameHRV& f = page.frame;
    const auto shown = [&] {
        return std::vector<bool>{f.tableTime->isVisible(), f.scrollBoxTime->isVisible(),
                                 f.tableFreq->isVisible(), f.scrollBoxFreq->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(f.btTableTime->isChecked());
    f.btGraphicsFreq->click();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(f.btGraphicsFreq->isChecked());
    EXPECT_FALSE(f.btTableTime->isChecked());
    // Clicking the button of the current view again must leave it checked, where a plain checkable
    // button would switch off.
    f.btGraphicsFreq->click();
    EXPECT_TRUE(f.btGraphicsFreq->isChecked());
    f.btGraphicsTime->click();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    f.btTableFreq->click();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
}

TEST(FrameHRVTest, GraphicsKeepTheirPlacesAndTrendsFollowTheWidth) {
    HRVStudy hrv;
    HRVPage page(hrv);
    page.frame.btGraphicsTimeClick();
    QCoreApplication::processEvents();
    // Trends end 20 pixels before the right edge. Beside a histogram of 160 they are w - 160 - 20
    // wide, and on a row of their own w - 20.
    const int w = page.frame.scrollBoxTime->widget()->width();
    EXPECT_EQ(page.frame.histogramNNDiff->geometry(), QRect(0, 160, 160, 160));
    EXPECT_EQ(page.frame.trendPNN50->geometry(), QRect(160, 320, w - 180, 160));
    EXPECT_EQ(page.frame.trendSDNN5->geometry(), QRect(0, 680, w - 20, 200));
    // The last trend starts at 680 and is 200 high, which gives 880.
    EXPECT_EQ(page.frame.scrollBoxTime->widget()->minimumHeight(), 880);
}

TEST(FrameHRVTest, PickedTimeIsPublished) {
    HRVStudy hrv;
    hrv.hourly("RMSSD_PER_HOUR", 24, 50);
    HRVPage page(hrv);
    // The samples are an hour apart, so a pick at 2.5 hours takes the one at hour 2. Without a
    // handler the page still stores the time.
    page.frame.trendRMSSD->setSelectedTime(kHrvStart + 2.5 / 24);
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kHrvStart + 2.0 / 24);
    int fired = 0;
    page.frame.OnSelectTime = [&](QObject* sender) {
        EXPECT_EQ(sender, &page.frame);
        ++fired;
    };
    page.frame.trendRMSSD->setSelectedTime(kHrvStart + 5.5 / 24);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kHrvStart + 5.0 / 24);
}

TEST(FrameHRVTest, TranslatedMillisecondPatternChangesFiveLabels) {
    TempFolder folder;
    const std::filesystem::path previous = platform::localeFolder();
    const std::filesystem::path dir = folder / "en" / "LC_MESSAGES";
    std::filesystem::create_directories(dir);
    // The catalogue translates both patterns, yet the percent label below keeps "4 %": only the
    // millisecond pattern goes through translation.
    writeWholeFile(dir / "default.mo", buildMo({{"0 ms.", "0 msec"}, {"0 %", "0 pc"}}));
    platform::setLocaleFolder(folder.path());
    platform::setLanguage("en");
    // The page is built after the folder and the language are set, so that its labels are made
    // with the new catalogue.
    HRVStudy hrv;
    fillSummary(hrv);
    HRVPage page(hrv);
    for (const QLabel* shown : {page.frame.lbSDNN, page.frame.lbSDNN_IDX, page.frame.lbSDANN_IDX,
                                page.frame.lbRMSSD, page.frame.lbTINN_INDEX}) {
        EXPECT_TRUE(label(shown).ends_with(" msec")) << label(shown);
    }
    EXPECT_EQ(label(page.frame.lbPNN50), "4 %");
    EXPECT_EQ(label(page.frame.lbHRV_INDEX), "18");
    // Both settings belong to the whole process. Left in place, they would show "msec" in the
    // tests that run later.
    platform::setLanguage("");
    platform::setLocaleFolder(previous);
}

TEST(FrameHRVTest, DoubleClickResetsOnlyThatTrend) {
    HRVStudy hrv;
    HRVPage page(hrv);
    page.frame.btGraphicsFreqClick();
    // Both trends are zoomed, so the one that is not double-clicked has a changed range to keep.
    for (TTrendGraphic* trend : {page.frame.trendVLF, page.frame.trendLF}) {
        QTest::keyClick(trend, Qt::Key_Plus, Qt::KeypadModifier);  // the physician zooms
        ASSERT_LT(trend->getTimeEnd(), kHrvStart + 1);
    }
    const double zoomedEnd = page.frame.trendLF->getTimeEnd();
    QTest::mouseDClick(page.frame.trendVLF->paintBox(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(150, 60));
    EXPECT_DOUBLE_EQ(page.frame.trendVLF->getTimeStart(), kHrvStart);
    EXPECT_DOUBLE_EQ(page.frame.trendVLF->getTimeEnd(), kHrvStart + 1);
    EXPECT_DOUBLE_EQ(page.frame.trendLF->getTimeEnd(), zoomedEnd);
}

TEST(FrameHRVTest, RebindingLeavesTheFormerStudy) {
    HRVStudy first;
    first.setValue("SDNN", 80);
    HRVStudy second;
    second.setValue("SDNN", 120);
    HRVPage page(first);
    // Binding the second study must also detach the page from the first. If it stayed attached,
    // the notification of `first` below could refresh the page.
    page.frame.setStudy(&second.fixture.study);
    EXPECT_EQ(label(page.frame.lbSDNN), "120 ms");
    first.setValue("SDNN", 30);
    first.fixture.study.notifyAnalyzed();
    EXPECT_EQ(label(page.frame.lbSDNN), "120 ms");
    second.setValue("SDNN", 40);
    second.fixture.study.notifyAnalyzed();
    // The new study's notifications do arrive, which shows that the rebinding moved the connection
    // and did not just drop it.
    EXPECT_EQ(label(page.frame.lbSDNN), "40 ms");
    EXPECT_TRUE(page.frame.stHigh->font().bold());
    EXPECT_FALSE(page.frame.stLow->font().bold());
}

/*
 * Checks the page that stacks a day's trends in one scroll box and the histograms in another, with
 * one ST graphic of each kind per channel. A test publishes results in a study, binds a page to it
 * and reads the graphics' titles, geometry, limits, colours and bins. Samples added after the
 * binding reach the page through notifyAnalyzed, which rebins without undoing a zoom. Times on the
 * graphics are day numbers, so one whole day is 1.0, while samples are added in seconds from the
 * start.
 */
#include "views/TFrameGraphics.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "model/TCountGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "views/support/ResultsStudy.h"

namespace {

constexpr double kStart = 45296.0 + 8.5 / 24;  // 2024-01-05 08:30
constexpr double kMinute = 1.0 / 1440;

// Every result the page reads, per-minute and half-minute groups empty.
struct GraphicsResults : ResultsStudy {
    // Results are published before a page is bound to the study. The two heart trends get 2880
    // groups of 30 seconds, which make 86400 seconds, or one day.
    explicit GraphicsResults(int channels = 3) : ResultsStudy(channels) {
        auto& heart = analysis("HEART_RATE");
        heart.publish<TMedianGroupTrend>("BPM_TREND").setup(30, 2880);
        rr = &heart.publish<TTrend>("RR_TREND");
        heart.publish<TMedianGroupTrend>("RR_AVG_TREND").setup(30, 2880);
        pvc = &analysis("PVC").publish<TCountGroupTrend>("EVENTS_PER_MINUTE");
        perMinute(*pvc);
        perMinute(analysis("PSVC").publish<TCountGroupTrend>("EVENTS_PER_MINUTE"));
        stLevels = &analysis("ST").publish<TChannelResult<TTrend>>("STLEVEL_TREND");
        perMinuteChannels<TAvgGroupTrend>("ST", "STLEVEL_PER_MINUTE");
    }
    // These point at the published results, so that a test can add samples before or after the
    // page is built.
    TTrend* rr;
    TCountGroupTrend* pvc;
    TChannelResult<TTrend>* stLevels;
};

struct GraphicsPage : BoundPage<TFrameGraphics> {
    explicit GraphicsPage(THolterStudy& study) : BoundPage(study, QSize(608, 387)) {}
};

// findChildren walks the child list, so the titles come in the order the graphics were added to
// the box and not by their position on screen.
std::vector<std::string> titlesIn(QScrollArea* box) {
    std::vector<std::string> titles;
    for (auto* graphic : box->widget()->findChildren<TGraphPanel*>()) {
        titles.push_back(graphic->getTitle());
    }
    return titles;
}

}  // namespace

// Three channels give 4 + 3 trends and 1 + 3 histograms. The per-channel arrays have a slot for a
// fourth channel, which stays null, so code that walks them has to check for it.
TEST(FrameGraphicsTest, BuildsOneGraphicPerResultAndChannelInOrder) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    const std::vector<std::string> trends = {"Frecuencia cardíaca - tendencia 24 hs.",
                                             "Intervalo RR promedio - tendencia 24hs",
                                             "Cantidad de eventos ventriculares por minuto",
                                             "Cantidad de eventos supra ventriculares por minuto",
                                             "Desnivel ST por minuto - I",
                                             "Desnivel ST por minuto - II",
                                             "Desnivel ST por minuto - III"};
    const std::vector<std::string> histograms = {
        "Intervalo RR - distribución 24hs", "Desnivel ST - distribución 24hs - I",
        "Desnivel ST - distribución 24hs - II", "Desnivel ST - distribución 24hs - III"};
    EXPECT_EQ(titlesIn(page.frame.panelTrends), trends);
    EXPECT_EQ(titlesIn(page.frame.panelHistograms), histograms);
    EXPECT_EQ(page.frame.stTrends[3], nullptr);
    // The RR histogram is entry 0 of the titles, so channel index 2 is found at entry 3.
    EXPECT_EQ(page.frame.stHistograms[2]->toolTip().toStdString(), histograms[3]);
}

TEST(FrameGraphicsTest, GraphicsStackDownwardsAsWideAsTheirBox) {
    GraphicsResults results(1);
    GraphicsPage page(results.study);
    // Geometry is read after the page is shown and its pending events have run, because layout and
    // resize work arrives through them.
    page.frame.show();
    QCoreApplication::processEvents();
    const TFrameGraphics& f = page.frame;
    EXPECT_EQ(f.heartRateTrend->geometry().top(), 0);
    EXPECT_EQ(f.rrAverageTrend->geometry().top(), 200);
    // Four trends of 200 pixels come before the first ST trend, hence 800, and with one channel
    // the fifth ends at 1000.
    EXPECT_EQ(f.stTrends[0]->geometry().top(), 800);
    EXPECT_EQ(f.stTrends[0]->height(), 200);
    EXPECT_EQ(f.stHistograms[0]->geometry().top(), 150);
    EXPECT_EQ(f.rrHistogram->height(), 150);
    EXPECT_EQ(f.heartRateTrend->width(), f.panelTrends->viewport()->width());
    EXPECT_EQ(f.rrHistogram->width(), f.panelHistograms->viewport()->width());
    EXPECT_EQ(f.panelTrends->widget()->height(), 1000);  // scrolls to the last trend
    // Two histograms need just 300 pixels, so their box is stretched to the height of the viewport
    // and has nothing to scroll.
    EXPECT_EQ(f.panelHistograms->widget()->height(), f.panelHistograms->viewport()->height());
}

TEST(FrameGraphicsTest, TrendsGetTheirRangesColoursAndTheBeatHours) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    const TFrameGraphics& f = page.frame;
    struct Row {
        TTrendGraphic* trend;
        double minimum, maximum;
        int color;
    };
    // The ST level can fall on either side of zero and gets a symmetric range, while the other
    // trends start at 0. The time axis is the same for them all, one day from the recording start.
    for (const Row& row :
         {Row{f.heartRateTrend, 0, 200, 0xFF0000}, Row{f.rrAverageTrend, 0, 2.0, 0x808000},
          Row{f.pvcTrend, 0, 25.0, 0x0000FF}, Row{f.psvcTrend, 0, 25.0, 0x000080},
          Row{f.stTrends[2], -2.5, 2.5, 0x008000}}) {
        SCOPED_TRACE(row.trend->getTitle());
        EXPECT_EQ(row.trend->getValueMin(), row.minimum);
        EXPECT_EQ(row.trend->getValueMax(), row.maximum);
        EXPECT_EQ(row.trend->getColor(), row.color);
        EXPECT_DOUBLE_EQ(row.trend->getTimeStart(), kStart);
        EXPECT_DOUBLE_EQ(row.trend->getTimeEnd(), kStart + 1);
    }
    // Each histogram shares the colour of the trend of the same quantity: the RR average above and
    // the ST levels.
    EXPECT_EQ(f.rrHistogram->getColor(), 0x808000);
    EXPECT_EQ(f.stHistograms[0]->getColor(), 0x008000);
}

TEST(FrameGraphicsTest, HistogramsBinTheirRanges) {
    GraphicsResults results;
    // Two hundred bins of 0.01 cover 0 to 2.0, so 0.795 falls in bin 79, 0.805 in bin 80, and 2.5
    // lies beyond the last. The samples sit in the middle of their bins, where rounding cannot
    // push them into a neighbour.
    for (double v : {0.795, 0.805, 2.5}) results.rr->add(1, v);
    for (double v : {-2.5, 2.49, 2.5, 0.0}) results.stLevels->channels[1]->add(1, v);
    GraphicsPage page(results.study);
    const auto& rrBins = page.frame.rrHistogram->getBins();
    ASSERT_EQ(rrBins.size(), 200u);
    EXPECT_EQ(rrBins[79], 1);
    EXPECT_EQ(rrBins[80], 1);
    const auto& stBins = page.frame.stHistograms[1]->getBins();
    // 5 / 0.3 is 16.67, cut to 16 bins that are then widened to 0.3125 to fill the range. For 2.49
    // the bin is (2.49 + 2.5) / 0.3125 = 15.97, so 15. The upper limit is exclusive: 2.5 would
    // give 16, and if it were clamped, bin 15 would hold 2.
    ASSERT_EQ(stBins.size(), 16u);  // 5 / 0.3, each 5/16 wide
    EXPECT_EQ(stBins[0], 1);
    EXPECT_EQ(stBins[8], 1);   // 0.0 is in [0, 5/16)
    EXPECT_EQ(stBins[15], 1);  // 2.49; 2.5 falls in no bin
}

TEST(FrameGraphicsTest, NewResultsRebinAndRedrawKeepingZoomAndTitles) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    TTrendGraphic* pvc = page.frame.pvcTrend;
    QTest::keyClick(pvc, Qt::Key_Plus, Qt::KeypadModifier);  // the physician zooms
    const double zoomedEnd = pvc->getTimeEnd();
    // Proves the key press did zoom; otherwise an unchanged end time further down would show
    // nothing.
    ASSERT_LT(zoomedEnd, kStart + 1);
    results.rr->add(1, 1.005);
    results.pvc->add(90, 1);
    results.study.notifyAnalyzed();
    // 1.005 / 0.01 is 100.5, so the new interval belongs to bin 100.
    EXPECT_EQ(page.frame.rrHistogram->getBins()[100], 1);
    EXPECT_DOUBLE_EQ(pvc->getTimeEnd(), zoomedEnd);
    EXPECT_EQ(pvc->getTitle(), "Cantidad de eventos ventriculares por minuto");
}

TEST(FrameGraphicsTest, DoubleClickRestoresThePageLimits) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    page.frame.show();
    TTrendGraphic* trend = page.frame.heartRateTrend;
    QTest::keyClick(trend, Qt::Key_Plus, Qt::KeypadModifier);  // zoom the time range
    ASSERT_LT(trend->getTimeEnd() - trend->getTimeStart(), 1.0);
    // The click goes to the inner paint box, while the zoom key went to the graphic itself.
    QTest::mouseDClick(trend->paintBox(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    EXPECT_DOUBLE_EQ(trend->getTimeStart(), kStart);
    EXPECT_DOUBLE_EQ(trend->getTimeEnd(), kStart + 1);
    EXPECT_EQ(trend->getValueMax(), 200);
}

TEST(FrameGraphicsTest, APickedTimeIsTheSampleTimeAndFiresOnce) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    EXPECT_EQ(page.frame.selectedTime, 0.0);
    // The per-minute groups have their times at whole minutes, so 3.5 minutes gives the group that
    // starts at 3. The page must keep the time even when no handler is set.
    page.frame.pvcTrend->setSelectedTime(kStart + 3.5 * kMinute);  // no handler: time only
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kStart + 3 * kMinute);

    int fired = 0;
    page.frame.OnSelectTime = [&](QObject* sender) {
        EXPECT_EQ(sender, &page.frame);
        ++fired;
    };
    page.frame.stTrends[1]->setSelectedTime(kStart + 10.2 * kMinute);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kStart + 10 * kMinute);
    // A pick in one trend leaves the selection of another alone: this one still has its own minute
    // 3.
    EXPECT_DOUBLE_EQ(page.frame.pvcTrend->selectedTime(), kStart + 3 * kMinute);
}

TEST(FrameGraphicsTest, MissingAnalysesGiveEmptyGraphics) {
    ResultsStudy bare(4);
    GraphicsPage page(bare.study);
    // The graphics follow from the channel count and not from the results, so all four ST slots
    // are filled although there is nothing to draw.
    ASSERT_NE(page.frame.stTrends[3], nullptr);
    EXPECT_EQ(page.frame.rrHistogram->getBins()[0], 0);
    bare.study.notifyAnalyzed();
    EXPECT_DOUBLE_EQ(page.frame.heartRateTrend->getTimeEnd(), kStart + 1);
}

// Letters in place of the month leave the page without a time axis, so it creates no graphics. The
// closing notification has no expectation of its own: it checks that a redraw copes with the null
// pointers.
TEST(FrameGraphicsTest, AStartThatIsNoDateBuildsNothing) {
    ResultsStudy study(1, "2024xx05083000");
    GraphicsPage page(study.study);
    EXPECT_EQ(page.frame.heartRateTrend, nullptr);
    study.study.notifyAnalyzed();
}

namespace {

// The histograms' column opens wide enough for the longest title, the panel's
// margins and the scroll bar.
TEST(FrameGraphicsTest, TheHistogramColumnFitsItsTitles) {
    GraphicsResults results;
    GraphicsPage page(results.study);
    const QFontMetrics metrics(page.frame.font());
    int widest = 0;
    for (const std::string& title : titlesIn(page.frame.panelHistograms))
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(title)));
    // Guards the next check: if no title were found, `widest` would stay 0 and a column of 16
    // pixels would pass.
    ASSERT_GT(widest, 150);
    EXPECT_GE(page.frame.splitter->sizes()[0], widest + 16);
    EXPECT_GT(page.frame.splitter->sizes()[1], page.frame.splitter->sizes()[0]);  // trends wider
}

}  // namespace

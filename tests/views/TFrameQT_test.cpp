/*
 * Shows a QT page over prepared results and checks its layout, titles, set switching, time picking
 * and repainting. QTResults publishes the RR, QT and QTc trends into a study, and QTPage binds a
 * frame to that study. Values added after binding reach the plots through notifyAnalyzed(). The
 * point source behind the scatter plots is also tested alone, with trends built by hand.
 */
#include "views/TFrameQT.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QToolButton>

#include "components/TPlotGraphic.h"
#include "components/TTrendGraphic.h"
#include "views/TQTvsRRPlotGraphicValues.h"
#include "views/support/ResultsStudy.h"

namespace {

// Times are days with the clock as the fraction, so + 1 is a day later and + 5.0 / 1440 is five
// minutes later.
constexpr double kQtStart = 45296.0 + 8.5 / 24;  // 2024-01-05 08:30

// Keeps pointers to the published trends so that a test can add values after the page is bound.
// Declare it before the page, which refers to its study.
struct QTResults : ResultsStudy {
    explicit QTResults(int channels) : ResultsStudy(channels) {
        rr = &analysis("QT").publish<TAvgGroupTrend>("RR_TREND");
        perMinute(*rr);
        qt = &perMinuteChannels<TAvgGroupTrend>("QT", "QT_TREND");
        qtc = &perMinuteChannels<TAvgGroupTrend>("QT", "QTC_TREND");
    }
    TAvgGroupTrend* rr;
    TChannelResult<TAvgGroupTrend>* qt;
    TChannelResult<TAvgGroupTrend>* qtc;
};

struct QTPage : BoundPage<TFrameQT> {
    explicit QTPage(THolterStudy& study) : BoundPage(study, QSize(900, 600)) {}
};

}  // namespace

TEST(FrameQTTest, PlotsLeftChannelTrendsRightAndTheRRTrendLast) {
    for (int channels : {1, 4}) {
        SCOPED_TRACE(channels);
        QTResults results(channels);
        QTPage page(results.study);
        const TFrameQT& f = page.frame;
        const int width = f.scrollBoxQT->widget()->width();
        for (int i = 0; i < channels; ++i) {
            // Plots step by 240 and trends by 180, so the two columns drift apart: with four
            // channels the last plot starts at 720 and the last trend at 540.
            EXPECT_EQ(f.qtPlots[i]->geometry(), QRect(0, 240 * i, 240, 240));
            EXPECT_EQ(f.qtcPlots[i]->geometry(), QRect(0, 240 * i, 240, 240));
            EXPECT_EQ(f.qtTrends[i]->geometry(), QRect(240, 180 * i, width - 260, 180));
        }
        // The RR trend starts where the last channel trend ends, at 180 * 4 = 720 for four
        // channels.
        EXPECT_EQ(f.rrTrendQT->geometry().top(), 180 * channels);
        EXPECT_EQ(f.rrTrendQTc->geometry().top(), 180 * channels);
        EXPECT_EQ(f.rrTrendQT->parentWidget(), f.scrollBoxQT->widget());
        EXPECT_EQ(f.rrTrendQTc->parentWidget(), f.scrollBoxQTc->widget());
    }
}

TEST(FrameQTTest, TitlesCarryTheHoursAndChannelNames) {
    QTResults results(2);
    QTPage page(results.study);
    const TFrameQT& f = page.frame;
    EXPECT_EQ(f.qtPlots[1]->getTitle(), "QT vs. RR - II");
    EXPECT_EQ(f.qtcPlots[0]->getTitle(), "QTc vs. RR - I");
    EXPECT_EQ(f.qtTrends[0]->getTitle(), "Tendencia QT 24 hs. - I");
    EXPECT_EQ(f.qtcTrends[1]->getTitle(), "Tendencia QTc 24 hs. - II");
    EXPECT_EQ(f.rrTrendQT->getTitle(), "Tendencia RR normal 24 hs.");
    EXPECT_EQ(f.qtTrends[0]->getValueMax(), 0.8);
    EXPECT_EQ(f.rrTrendQTc->getValueMax(), 2.0);
    EXPECT_DOUBLE_EQ(f.qtcTrends[1]->getTimeEnd(), kQtStart + 1);
    EXPECT_EQ(f.qtPlots[0]->getColor(), 0x808080);
}

TEST(FrameQTTest, TheButtonsSwitchTheSets) {
    QTResults results(1);
    QTPage page(results.study);
    TFrameQT& f = page.frame;
    EXPECT_TRUE(f.scrollBoxQT->isVisible());
    EXPECT_FALSE(f.scrollBoxQTc->isVisible());
    EXPECT_TRUE(f.btGraphicsQT->isChecked());
    f.btGraphicsQTc->click();
    EXPECT_FALSE(f.scrollBoxQT->isVisible());
    EXPECT_TRUE(f.scrollBoxQTc->isVisible());
    EXPECT_FALSE(f.btGraphicsQT->isChecked());
}

// With groups of 60, the values at 61 and 62 both fall in group 1 and average to 0.9, and the QT
// value at 65 pairs with them. The count is 3 although the QT trend has two groups, and 0 without
// an RR trend.
TEST(FrameQTTest, PlotPointsAreTheMinuteMeansOneEachMinute) {
    TAvgGroupTrend rr(0, ""), qt(0, "");
    rr.setup(60, 3);
    qt.setup(60, 2);
    rr.add(61, 0.8);
    rr.add(62, 1.0);
    qt.add(65, 0.4);
    TQTvsRRPlotGraphicValues points(&qt, &rr);
    ASSERT_EQ(points.getCount(), 3);
    EXPECT_DOUBLE_EQ(points.getX(1), 0.9);
    EXPECT_DOUBLE_EQ(points.getY(1), 0.4);
    EXPECT_EQ(points.getX(0), 0.0);  // a minute without beats is the origin
    EXPECT_EQ(points.getY(2), 0.0);  // past the end of the QT trend
    EXPECT_EQ(TQTvsRRPlotGraphicValues(&qt, nullptr).getCount(), 0);
    EXPECT_EQ(TQTcvsRRPlotGraphicValues(nullptr, &rr).getY(1), 0.0);
}

TEST(FrameQTTest, APickedTimeOnEitherSetFiresOnceWithTheSampleTime) {
    QTResults results(1);
    QTPage page(results.study);
    int fired = 0;
    page.frame.OnSelectTime = [&](QObject*) { ++fired; };
    // The pick lies halfway through minute 5 and is reported as the start of that minute. It is
    // made on the set that is not showing.
    page.frame.rrTrendQTc->setSelectedTime(kQtStart + 5.5 / 1440);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kQtStart + 5.0 / 1440);
}

TEST(FrameQTTest, MissingResultsGiveEmptyGraphics) {
    ResultsStudy bare(1);
    QTPage page(bare.study);
    ASSERT_NE(page.frame.qtPlots[0], nullptr);
    // The refill after an analysis run must also cope with absent results, not just the first
    // binding.
    bare.study.notifyAnalyzed();
    EXPECT_TRUE(page.frame.btGraphicsQT->isChecked());
}

namespace {

// Counts pixels of exactly 0x808080, the colour the plots report; each comparison adds 0 or 1.
int greyPixels(TPlotGraphic& plot) {
    const QImage& image = plot.image();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(128, 128, 128);
    }
    return count;
}

}  // namespace

TEST(FrameQTTest, AnAnalysisRunShowsItsMinutesOnThePlots) {
    QTResults results(1);
    QTPage page(results.study);
    TPlotGraphic& plot = *page.frame.qtPlots[0];
    // Other parts of the picture may be the same grey, so the test compares counts from before and
    // after.
    const int before = greyPixels(plot);
    // Both trends need a value at the same position to give a point away from the origin, here RR
    // 1.0 and QT 0.4.
    results.rr->add(120, 1.0);
    results.qt->channels[0]->add(120, 0.4);
    results.study.notifyAnalyzed();
    EXPECT_GT(greyPixels(plot), before);
}

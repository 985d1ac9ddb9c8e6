/*
 * Checks the PR interval page, which gives each channel a row with a histogram on the left and a
 * per-minute trend on the right. Tests publish the beat intervals and their minute averages, bind
 * a page and read the geometry, ranges and bins. Intervals added later are counted after
 * notifyAnalyzed. A time picked in a trend is stored by the page and then passed on through
 * OnSelectTime.
 */
#include "views/TFramePR.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "views/support/ResultsStudy.h"

namespace {

constexpr double kPrStart = 45296.0 + 8.5 / 24;  // 2024-01-05 08:30

struct PRResults : ResultsStudy {
    // Both results are published per channel before the page is bound. `beats` stays reachable so
    // that a test can add single intervals later.
    explicit PRResults(int channels) : ResultsStudy(channels) {
        beats = &analysis("PR").publish<TChannelResult<TTrend>>("PR_TREND");
        perMinute = &perMinuteChannels<TAvgGroupTrend>("PR", "PR_TREND_PER_MINUTE");
    }
    TChannelResult<TTrend>* beats;
    TChannelResult<TAvgGroupTrend>* perMinute;
};

struct PRPage : BoundPage<TFramePR> {
    explicit PRPage(THolterStudy& study) : BoundPage(study, QSize(611, 416)) {}
};

}  // namespace

TEST(FramePRTest, OneRowPerChannelHistogramLeftTrendToTheRightMargin) {
    for (int channels : {1, 4}) {
        SCOPED_TRACE(channels);
        PRResults results(channels);
        PRPage page(results.study);
        const int boxWidth = page.frame.scrollBox->widget()->width();
        // Goes through all four slots, so that those beyond the channel count are checked to be
        // null.
        for (int i = 0; i < 4; ++i) {
            if (i >= channels) {
                EXPECT_EQ(page.frame.prTrends[i], nullptr);
                continue;
            }
            EXPECT_EQ(page.frame.prHistograms[i]->geometry(), QRect(0, 200 * i, 200, 200));
            // The 220 is the 200 of the histogram plus a margin of 20 on the right.
            EXPECT_EQ(page.frame.prTrends[i]->geometry(), QRect(200, 200 * i, boxWidth - 220, 200));
        }
    }
}

TEST(FramePRTest, TrendsFollowTheBoxWidth) {
    PRResults results(2);
    PRPage page(results.study);
    page.frame.resize(900, 416);
    // The resize reaches the scroll box through events, so the widths are compared after these
    // have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.frame.prTrends[1]->width(), page.frame.scrollBox->widget()->width() - 220);
    EXPECT_GT(page.frame.prTrends[1]->width(), 600);
}

TEST(FramePRTest, GraphicsGetTheirRangesTitlesAndTheRecordingSpan) {
    PRResults results(2);
    PRPage page(results.study);
    const THistogramGraphic* histogram = page.frame.prHistograms[1];
    EXPECT_EQ(histogram->getTitle(), "Distribución PR 24 hs. - II");
    // Thirty bins over 0 to 0.3 seconds make each one 0.01 wide.
    EXPECT_EQ(histogram->getBins().size(), 30u);
    EXPECT_EQ(histogram->getColor(), 0x808080);
    const TTrendGraphic* trend = page.frame.prTrends[0];
    EXPECT_EQ(trend->getTitle(), "Tendencia PR 24 hs. (promedio por minuto) - I");
    EXPECT_EQ(trend->getValueMin(), 0.0);
    EXPECT_EQ(trend->getValueMax(), 0.3);
    EXPECT_DOUBLE_EQ(trend->getTimeStart(), kPrStart);
    EXPECT_DOUBLE_EQ(trend->getTimeEnd(), kPrStart + 1);
}

TEST(FramePRTest, AnAnalysisRunRedrawsTheNewIntervals) {
    PRResults results(1);
    PRPage page(results.study);
    EXPECT_EQ(page.frame.prHistograms[0]->getBins()[16], 0);
    // 0.165 / 0.01 is 16.5, so the interval belongs to bin 16.
    results.beats->channels[0]->add(12.0, 0.165);
    results.beats->channels[0]->add(13.0, 0.35);  // above the range: not counted
    results.study.notifyAnalyzed();
    EXPECT_EQ(page.frame.prHistograms[0]->getBins()[16], 1);
    // Adding up every bin proves that 0.35 was dropped; had it been clamped into the last bin, the
    // sum would be 2.
    int counted = 0;
    for (int bin : page.frame.prHistograms[0]->getBins()) counted += bin;
    EXPECT_EQ(counted, 1);
}

TEST(FramePRTest, APickedTimeStartsAtTheSampleAndADoubleClickResets) {
    PRResults results(2);
    PRPage page(results.study);
    int fired = 0;
    page.frame.OnSelectTime = [&](QObject* sender) {
        EXPECT_EQ(sender, &page.frame);
        ++fired;
    };
    TTrendGraphic* trend = page.frame.prTrends[1];
    // The trend has one sample per minute, so 90.5 minutes takes the one at minute 90.
    trend->setSelectedTime(kPrStart + 90.5 / 1440);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(page.frame.selectedTime, kPrStart + 90.0 / 1440);

    trend->setValueLimits(0.1, 0.2);
    // Shortens the axis to 0.1 of a day, or 2.4 hours, so that a return to the full day can be
    // seen.
    trend->setTimeLimits(kPrStart, kPrStart + 0.1);
    page.frame.setStudy(&results.study);  // a second binding restores the recording span
    page.frame.trendDblClick(trend);
    EXPECT_DOUBLE_EQ(trend->getTimeEnd(), kPrStart + 1);
}

TEST(FramePRTest, NoPRAnalysisGivesEmptyGraphics) {
    ResultsStudy bare(2);
    PRPage page(bare.study);
    // Graphics exist for both channels even without results, and the closing notification must
    // cope with having nothing to read.
    ASSERT_NE(page.frame.prHistograms[1], nullptr);
    EXPECT_EQ(page.frame.prHistograms[1]->getBins()[5], 0);
    bare.study.notifyAnalyzed();
}

/*
 * Tests the trend, histogram, plot and 3D panels, partly through static renderer functions and
 * partly through pixels of the finished picture. A panel gets a pointer to a data source and
 * limits, draws into an image shown in an inner paint box, and takes mouse and wheel events there,
 * while keys go to the panel itself. Event positions and probed pixels are therefore relative to
 * the paint box. Where an event lands decides its effect: the plot area, the scale at the left or
 * the scale below.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "components/HistogramRenderer.h"
#include "components/Plot3DRenderer.h"
#include "components/THistogramGraphic.h"
#include "components/TPlot3DGraphic.h"
#include "components/TPlotGraphic.h"
#include "components/TTrendGraphic.h"
#include "components/support/ComponentFixtures.h"
#include "components/support/VectorSources.h"
#include "components/support/WidgetEvents.h"

namespace {

// Trend times are counted in days, so a second is 1 / 86400 and adding 1 to a time moves it by a
// whole day.
constexpr double kSecond = 1.0 / 86400;

// The move is sent separately with the left button held, so that the panel sees a drag. The
// modifiers go with the press and the release, not with the move.
void pressMoveRelease(QWidget* box, QPoint from, QPoint to,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(box, Qt::LeftButton, modifiers, from);
    sendMouseMove(*box, to, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton, modifiers, to);
}

// A trend of one sample per second over 100 s from 08:00, value = second.
class TrendGraphicTest : public testing::Test {
protected:
    // The points run from second 0 to second 99, so the time span is 99 s, not 100.
    void SetUp() override {
        for (int i = 0; i < 100; ++i) trend.points.emplace_back(start + i * kSecond, i);
        graphic.setValueLimits(0, 100);
        graphic.setValues(&trend);
    }
    const double start = 1000.0 + 8.0 / 24;
    // Stays above the graphic, which is given a pointer to it, so that it is destroyed later.
    VectorTrend trend;
    TTrendGraphic graphic;
};

}  // namespace

TEST(GraphPanelFrame, PictureIsThePaintBoxOfThePanel) {
    TPlotGraphic panel;
    EXPECT_EQ(panel.image().size(), QSize(292, 175));
    EXPECT_EQ(panel.paintBox()->geometry(), QRect(4, 20, 292, 175));
    panel.resize(10, 10);
    // Larger than the 10 by 10 asked for: the panel stops at a minimum size and the picture does
    // not become empty.
    EXPECT_EQ(panel.image().size(), QSize(42, 25));
}

TEST_F(TrendGraphicTest, SourceSetsTheTimeLimitsAndNullClearsThem) {
    EXPECT_DOUBLE_EQ(graphic.getTimeStart(), start);
    EXPECT_DOUBLE_EQ(graphic.getTimeEnd(), start + 99 * kSecond);
    graphic.setValues(nullptr);
    // Without a source both limits go back to 0 and do not keep the old range.
    EXPECT_EQ(graphic.getTimeStart(), 0);
    EXPECT_EQ(graphic.getTimeEnd(), 0);
}

TEST_F(TrendGraphicTest, SelectionTakesTheSampleAtOrBeforeAndFiresOnce) {
    QSignalSpy spy(&graphic, &TTrendGraphic::selectTime);
    // 10.5 s goes back to the sample at 10 s, not to the nearest or next one.
    graphic.setSelectedTime(start + 10.5 * kSecond);
    EXPECT_DOUBLE_EQ(graphic.selectedValue(), 10);
    graphic.setSelectedTime(graphic.selectedTime());  // the same time again: nothing
    // One day before the first sample selects the first; one day after, below, selects the last.
    graphic.setSelectedTime(start - 1);
    EXPECT_DOUBLE_EQ(graphic.selectedValue(), 0);
    graphic.setSelectedTime(start + 1);
    EXPECT_DOUBLE_EQ(graphic.selectedValue(), 99);
    // Four calls but three signals, because the repeated time is silent.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(TrendGraphicTest, ClickSelectsAndABandZoomSelectsTwice) {
    QSignalSpy spy(&graphic, &TTrendGraphic::selectTime);
    QWidget* box = graphic.paintBox();
    // Column 166 is the middle of the plot area, 40 + 252 / 2.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(166, 50));
    EXPECT_EQ(spy.count(), 1);
    // Plot area x 40..292: a band from 103 to 229 is the middle half.
    pressMoveRelease(box, QPoint(229, 50), QPoint(103, 50));
    // The band adds two signals to the click's one. It is drawn from right to left, so the order
    // of its ends must not matter: 63 / 252 and 189 / 252 are a quarter and three quarters of the
    // span.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_NEAR((graphic.getTimeEnd() - graphic.getTimeStart()) / kSecond, 99.0 / 2, 0.01);
    // The selection ends at the middle of the new range, to within a second because it sits on a
    // sample.
    EXPECT_NEAR(graphic.selectedTime(), (graphic.getTimeStart() + graphic.getTimeEnd()) / 2,
                kSecond);
    // A press and release at one x only selects.
    const double before = graphic.getTimeStart();
    pressMoveRelease(box, QPoint(150, 50), QPoint(150, 50));
    EXPECT_EQ(graphic.getTimeStart(), before);
}

TEST_F(TrendGraphicTest, KeypadZoomAboutTheSelectionWithinLimits) {
    graphic.setSelectedTime(start + 50 * kSecond);
    QTest::keyClick(&graphic, Qt::Key_Plus, Qt::KeypadModifier);
    // One step keeps three quarters of the span, 99 s to 74.25 s, with the selected time in the
    // middle.
    EXPECT_NEAR((graphic.getTimeEnd() - graphic.getTimeStart()) / kSecond, 99 * 0.75, 1e-6);
    EXPECT_NEAR((graphic.getTimeStart() + graphic.getTimeEnd()) / 2, start + 50 * kSecond, 1e-9);
    // A span of one second is not narrowed further, and one of ten days, set below, is not
    // widened.
    graphic.setTimeLimits(start, start + kSecond);
    QTest::keyClick(&graphic, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(graphic.getTimeEnd(), start + kSecond);
    graphic.setTimeLimits(start, start + 10);
    QTest::keyClick(&graphic, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(graphic.getTimeEnd(), start + 10);
}

TEST_F(TrendGraphicTest, WheelActsOnTheScaleUnderThePointerOnly) {
    QWidget* box = graphic.paintBox();
    const double span = graphic.getTimeEnd() - graphic.getTimeStart();
    sendWheel(*box, 120, Qt::NoModifier, 150, 50);  // over the plot
    EXPECT_DOUBLE_EQ(graphic.getTimeEnd() - graphic.getTimeStart(), span);
    sendWheel(*box, 120, Qt::NoModifier, 150, 160);  // time scale: scrolls by 30/292 of the span
    // One notch counts as 30 pixels measured against the full box width of 292, not the 252 of the
    // plot area.
    EXPECT_NEAR(graphic.getTimeStart(), start + span * 30 / 292, 1e-9);
    sendWheel(*box, 120, Qt::ShiftModifier, 10, 50);  // value scale: zooms
    // Zooming takes 100 * 30 / 175, about 17.14, from both ends, which leaves 17.14 to 82.86. Here
    // too the divisor is the full box height.
    EXPECT_NEAR(graphic.getValueMin(), 100.0 * 30 / 175, 1e-9);
    EXPECT_NEAR(graphic.getValueMax(), 100 - 100.0 * 30 / 175, 1e-9);
}

TEST_F(TrendGraphicTest, ScalesShowAHandAndAMagnifierWithCtrl) {
    graphic.updateCursor(QPoint(150, 160), Qt::NoModifier);
    EXPECT_EQ(graphic.paintBox()->cursor().shape(), Qt::OpenHandCursor);
    graphic.updateCursor(QPoint(10, 50), Qt::ControlModifier);
    EXPECT_EQ(graphic.paintBox()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(graphic.paintBox()->cursor().hotSpot(), QPoint(8, 8));
    // Inside the plot Ctrl changes nothing, since there is no scale to zoom.
    graphic.updateCursor(QPoint(150, 50), Qt::ControlModifier);
    EXPECT_EQ(graphic.paintBox()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TrendGraphicTest, SelectionCursorIsAnXorLine) {
    graphic.setSelectedTime(start + 50 * kSecond);
    const QImage& image = graphic.image();
    // 50 * 252 / 99 is 127.27, rounded to 127, so the line is in column 167.
    const int x = 40 + static_cast<int>(50 * kSecond * (252 / (99 * kSecond)) + 0.5);
    // 0xC0C0C0 XOR 0xFFFFFF gives 0x3F3F3F.
    EXPECT_EQ(rgbAt(image, x, 100), 0x3F3F3Fu);  // silver over white
}

TEST(HistogramCounting, BinsCountMinimumUpToButNotMaximum) {
    EXPECT_EQ(HistogramRenderer::binCount(0, 2, 0.5), 4);
    EXPECT_EQ(HistogramRenderer::binCount(0, 1, 0.1), 10);
    // In floating point 0.3 / 0.1 comes out just below 3, so cutting off the fraction would lose a
    // bin.
    EXPECT_EQ(HistogramRenderer::binCount(0, 0.3, 0.1), 3);
    // A size of 0 gives no bins instead of a division by zero, and a tiny size is capped so that
    // the bin array stays bounded.
    EXPECT_EQ(HistogramRenderer::binCount(0, 1, 0), 0);
    EXPECT_EQ(HistogramRenderer::binCount(0, 1, 1e-12), HistogramRenderer::kMaxBins);
    VectorHistogram values;
    values.values = {0.0, 0.49, 0.5, 1.99, 2.0, -0.1, 2.5};
    // 0.0 and 0.49 fall in bin 0, 0.5 starts bin 1, and 1.99 is in bin 3. The maximum 2.0 is left
    // out along with -0.1 and 2.5.
    EXPECT_EQ(HistogramRenderer::countValues(values, 0, 2, 4), (std::vector<int>{2, 1, 0, 1}));
}

TEST(HistogramCounting, ColoursRunFromHalfToFullIntensity) {
    EXPECT_EQ(HistogramRenderer::binColor(0x0000FF, 4, 4), 0x0000FF);
    // An empty bin has half of 255, cut to 127 (0x7F); half full is three quarters, 191 (0xBF).
    EXPECT_EQ(HistogramRenderer::binColor(0x0000FF, 0, 4), 0x00007F);
    EXPECT_EQ(HistogramRenderer::binColor(0x0000FF, 2, 4), 0x0000BF);
}

TEST(HistogramGraphicPanel, WidthZeroIsIgnoredAndNoValuesLeaveItWhite) {
    THistogramGraphic histogram;
    EXPECT_FALSE(anyPixel(histogram.image(), QRect(0, 0, 292, 175), 0x000000));
    VectorHistogram values;
    values.values = {0.1, 0.1, 0.6};
    histogram.setMaxValue(2);
    histogram.setBinSize(0.5);
    // Ignored, so the size stays 0.5 and the range 0 to 2 still has four bins.
    histogram.setBinSize(0);
    histogram.setValues(&values);
    EXPECT_EQ(histogram.getBins(), (std::vector<int>{2, 1, 0, 0}));
    // The fullest bin (graph colour, black) fills 2/3 of the 155-row plot.
    EXPECT_EQ(rgbAt(histogram.image(), 30, 60), 0x000000u);
    // Two thirds of 155 is about 103 rows, so the bar's top is near row 52: row 60 is inside it
    // and row 40 above.
    EXPECT_EQ(rgbAt(histogram.image(), 30, 40), 0xFFFFFFu);
}

TEST(PlotGraphicPanel, PointsOnTheLimitsAndOutside) {
    TPlotGraphic plot;
    EXPECT_FALSE(
        anyPixel(plot.image(), QRect(0, 0, 292, 175), 0xD0D0D0));  // white without a source
    VectorPlot points;
    // With limits -1 to 1 on both axes, the first two points lie on the left edge and are drawn;
    // the third lies on the x maximum and the fourth is too high.
    points.points = {{-1, 1}, {-1, -1}, {1, 0}, {0, 2}};
    plot.setColor(0x0000FF);
    plot.setValues(&points);
    const QImage& image = plot.image();
    // Plot area 40..292 x 0..145: y max one row below the top, y min on the bottom.
    EXPECT_EQ(rgbAt(image, 40, 1), 0xFF0000u);
    EXPECT_EQ(rgbAt(image, 40, 145), 0xFF0000u);
    EXPECT_FALSE(anyPixel(image, QRect(291, 0, 1, 146), 0xFF0000));  // x max dropped
    // x = 0 falls at column 166, so a point clamped to the top edge would show up here.
    EXPECT_FALSE(anyPixel(image, QRect(150, 0, 30, 2), 0xFF0000));   // above y max dropped
}

TEST(PlotGraphicPanel, ZoomDragOnAScaleNarrowsTheRanges) {
    TPlotGraphic plot;
    VectorPlot points;
    plot.setValues(&points);
    plot.setInteraction(TPlotGraphic::giZoom);
    // Row 160 is on the scale below the plot. A drag of 29 pixels takes 2 * 29 / 292, about 0.199,
    // from both ends of the x range.
    pressMoveRelease(plot.paintBox(), QPoint(100, 160), QPoint(129, 160));
    EXPECT_NEAR(plot.paintParams().xMin, -1 + 2.0 * 29 / 292, 1e-9);
    EXPECT_NEAR(plot.paintParams().xMax, 1 - 2.0 * 29 / 292, 1e-9);
    // A press inside the plot starts nothing.
    pressMoveRelease(plot.paintBox(), QPoint(100, 50), QPoint(200, 50));
    EXPECT_NEAR(plot.paintParams().xMax, 1 - 2.0 * 29 / 292, 1e-9);
}

TEST(Plot3DPanel, RowColoursFromPaleToTheGraphColour) {
    // Going from row 0 to row 2 of 4 halves 0xB4 to 0x5A for black. A full colour channel starts
    // paler, at 0xF0, so the first red row already has a tint.
    EXPECT_EQ(Plot3DRenderer::rowColor(0x000000, 0, 4), 0xB4B4B4);
    EXPECT_EQ(Plot3DRenderer::rowColor(0x000000, 2, 4), 0x5A5A5A);
    EXPECT_EQ(Plot3DRenderer::rowColor(0x0000FF, 0, 4), 0xB4B4F0);
}

TEST(Plot3DPanel, DegenerateGridsDrawNoRows) {
    TPlot3DGraphic plot;
    plot.resize(500, 400);
    plot.setXValueLimits(0, 4);
    plot.setZValueLimits(0, 1);
    GridPlot3D grid;
    grid.rows = {{0, 1, 0}};
    // The grid still holds a row, yet with 0 columns nothing of it is drawn. With -1, set below,
    // the same row appears.
    grid.columns = 0;
    plot.setValues(&grid);
    EXPECT_FALSE(anyPixel(plot.image(), QRect(40, 0, 452, 345), 0xB4B4B4));
    grid.columns = -1;
    // The grid was changed directly, so the panel has to be told to draw again.
    plot.updateGraphic();
    // One row: drawn at the back in the pale start colour.
    EXPECT_TRUE(anyPixel(plot.image(), QRect(40, 0, 452, 345), 0xB4B4B4));
}

/*
 * Tests the page of stacked ECG lines at two levels. The first group calls the renderer directly
 * with parameters and an image, checking layout numbers, beat rectangles, labels and pixels
 * without a widget. The fixture group drives the display with setters, keys, wheel and mouse over
 * an hour of flat signal, and checks how start time, line length, line count and scroll bar affect
 * one another. Positions in both groups follow from time: line number times line height gives the
 * row, and the remainder within the line gives the column.
 */
#include "components/TCompressedEcgDisplay.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "components/CompressedEcgRenderer.h"
#include "components/support/ComponentFixtures.h"
#include "components/support/WidgetEvents.h"
#include "platform/numbers/DateTime.h"
#include "tests/support/BeatSequence.h"

namespace {

class CompressedEcgDisplayTest : public testing::Test {
protected:
    // The scroll bar takes 20 of the 1020 columns. With 10 s per line, 100 columns are one second.
    void SetUp() override {
        display.resize(1020, 400);  // picture 1000 x 400: ten lines of 40 rows
        display.setSignal(hour.get());
    }
    // Declared before the display, which is handed its raw pointer, so the signal is destroyed
    // after it. 3600 s make 360 lines of 10 s.
    std::unique_ptr<MemorySignal> hour = flatSignal(250, 1, 3600);
    TCompressedEcgDisplay display;
};

}  // namespace

TEST(CompressedEcgPage, ThreeBandsOfALineOf100Rows) {
    auto signal = flatSignal(250, 3, 20);
    CompressedEcgParams p;
    p.signal = signal.get();
    p.lineCount = 3;
    const PageGeometry g = CompressedEcgRenderer::layout(p, QSize(500, 300));
    EXPECT_EQ(g.lineHeight, 100);
    EXPECT_EQ(g.slot, 33);
    EXPECT_EQ(g.centre(0, 0), 16);
    EXPECT_EQ(g.centre(0, 1), 49);
    EXPECT_EQ(g.centre(0, 2), 82);
    EXPECT_EQ(g.centre(1, 0), 116);
    // 10 s at 250 samples per second.
    EXPECT_EQ(g.samplesPerLine, 2500);
}

TEST(CompressedEcgPage, BeatRectanglesWrapAtTheLineEnd) {
    CompressedEcgParams p;  // ten lines of 10 s from 0
    PageGeometry g;
    g.width = 1000;
    g.lineHeight = 40;
    struct Case {
        double time, duration;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {12.0, 0.5, 200, 40, 250, 80},  // inside line 1
        {19.9, 0.2, 990, 40, 10, 120},  // wraps into line 2
        {100.0, 0.1, 0, 0, 0, 0},       // after the page
        {-1.0, 0.5, 0, 0, 0, 0},        // before it
    };
    for (const Case& c : cases) {
        TBeat beat;
        beat.time = c.time;
        beat.duration = c.duration;
        const auto r = CompressedEcgRenderer::section2graphic(p, g, beat);
        EXPECT_EQ(r.left, c.left) << c.time;
        EXPECT_EQ(r.top, c.top) << c.time;
        EXPECT_NEAR(r.right, c.right, 1) << c.time;  // 20.1 s is 2.0099999... lines
        EXPECT_EQ(r.bottom, c.bottom) << c.time;
    }
}

TEST(CompressedEcgPage, FirstLabelIsRoundedUpToTenSeconds) {
    CompressedEcgParams p;
    // 08:00:03 is rounded up to 08:00:10. With a start of 7 s the page begins exactly at 08:00:10,
    // which must stay and not move on to the next ten.
    p.signalStart = *platform::encodeDateTime({2024, 3, 1, 8, 0, 3, 0});
    EXPECT_EQ(CompressedEcgRenderer::firstLabelSeconds(p), 8 * 3600 + 10);
    p.startTime = 7;
    EXPECT_EQ(CompressedEcgRenderer::firstLabelSeconds(p), 8 * 3600 + 10);
}

TEST(CompressedEcgPage, WrappedSelectionIsBoxedOnBothLines) {
    auto signal = flatSignal(250, 1, 200);
    BeatSequence::Options options;
    options.duration = 0.3;
    BeatSequence seq(signal.get(), options);
    // Lasts from 19.9 to 20.2 s, so it crosses the line end at 20 s.
    seq.add("N@19.9");
    CompressedEcgParams p;
    p.signal = signal.get();
    p.beatList = &seq.beats();
    p.selectedBeatId = 0;
    QImage image(1000, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    CompressedEcgRenderer::draw(painter, image.rect(), p);
    painter.end();
    // Line 1 from x 990 to the edge, line 2 from the edge to x 20.
    EXPECT_EQ(rgbAt(image, 995, 50), 0xD0D0D0u);
    EXPECT_EQ(rgbAt(image, 10, 112), 0xD0D0D0u);
    EXPECT_NE(rgbAt(image, 5, 50), 0xD0D0D0u);
}

TEST(CompressedEcgPage, TooLowForItsLinesDrawsNoLine) {
    auto signal = flatSignal(250, 1, 200);
    CompressedEcgParams p;
    p.signal = signal.get();
    // 60 lines in 40 rows leave less than one row per line.
    p.lineCount = 60;
    // QImage leaves its pixels uninitialised here, so the check also depends on draw covering the
    // whole rectangle.
    QImage image(300, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    CompressedEcgRenderer::draw(painter, image.rect(), p);
    painter.end();
    EXPECT_FALSE(anyPixel(image, image.rect(), 0x000000));
}

// Three lines of 10 s from 20 s over a 45-s recording: the last line's trace
// stops at the last sample, halfway, where a longer recording's goes on;
// everything else is the same picture.
TEST(CompressedEcgPage, TheTraceStopsAtTheRecordingsEnd) {
    // Alternates every 25 samples, so there is ink all along a line and a missing stretch shows
    // up.
    const auto square = [](int, int i) { return i % 50 < 25 ? 40 : -40; };
    auto recording = makeSignal(250, 1, 45, square);
    auto longer = makeSignal(250, 1, 60, square);
    // A line holds 2500 samples: 2.5 per column at width 1000, but fewer than one per column at
    // 3000.
    for (int width : {1000, 3000}) {  // envelopes, then sample to sample
        CompressedEcgParams p;
        p.startTime = 20;
        p.lineCount = 3;
        // Shares p by reference, so the two renderings differ in nothing but the signal.
        const auto render = [&](TSignal* signal) {
            p.signal = signal;
            QImage image = whiteImage(width, 300);
            QPainter painter(&image);
            CompressedEcgRenderer::draw(painter, image.rect(), p);
            return image;
        };
        const QImage cut = render(recording.get());
        const QImage whole = render(longer.get());
        // Sample 1249 of the line: column 499 of 1000, x 1498.8 of 3000.
        const int end = width == 1000 ? 500 : 1499;
        // The third line, rows 200 to 299, from just after the last sample to the right edge.
        const QRect after(end, 200, width - end, 100);
        EXPECT_FALSE(anyPixel(cut, after, 0x000000)) << width;
        EXPECT_TRUE(anyPixel(whole, after, 0x000000)) << width;
        EXPECT_EQ(cut.copy(0, 0, width, 200), whole.copy(0, 0, width, 200)) << width;
        // Stops 4 columns short of the end, since the last pixels may depend on whether another
        // sample follows.
        EXPECT_EQ(cut.copy(0, 200, end - 4, 100), whole.copy(0, 200, end - 4, 100)) << width;
    }
}

TEST_F(CompressedEcgDisplayTest, LineLengthAndCountLimits) {
    display.setLineLength(9.99);
    EXPECT_DOUBLE_EQ(display.getLineLength(), 10);
    display.setLineLength(15);
    EXPECT_DOUBLE_EQ(display.getLineLength(), 15);
    display.setLineCount(0);
    EXPECT_EQ(display.getLineCount(), 10);
    // Keys step by 10 s: 15 becomes 5, below the 10 that the setter above held on to. Two steps
    // the other way from 15 give 35.
    QTest::keyClick(&display, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(display.getLineLength(), 5);
    display.setLineLength(15);
    QTest::keyClick(&display, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(&display, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(display.getLineLength(), 35);
}

TEST_F(CompressedEcgDisplayTest, StartTimesSnapToTheirLineWhenTheScrollBarMoves) {
    display.setStartTime(125.3);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 120);
    display.setStartTime(0);
    display.setStartTime(5);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 5);
    display.setStartTime(600);
    display.setLineCount(20);
    // Changing the line count returns the page to the beginning, even though 600 s would still be
    // a valid start.
    EXPECT_DOUBLE_EQ(display.getStartTime(), 0);
    EXPECT_EQ(display.scrollBar()->maximum(), 360 - 20);
}

TEST_F(CompressedEcgDisplayTest, WheelScrollsOneLineAndShiftWheelChangesTheLength) {
    display.setStartTime(100);
    // Three wheel notches in one event still move a single line: the sign of the delta counts, not
    // its size.
    sendWheel(display, -360);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 110);
    sendWheel(display, 120);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 100);
    sendWheel(display, -120, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(display.getLineLength(), 20);
}

TEST_F(CompressedEcgDisplayTest, ShortRecordingsStayAtTheStart) {
    // 60 s fill 6 of the 10 lines, so there is nothing to scroll to.
    auto minute = flatSignal(250, 1, 60);
    display.setSignal(minute.get());
    QTest::keyClick(&display, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 0);
    QTest::keyClick(&display, Qt::Key_End);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 0);
}

TEST_F(CompressedEcgDisplayTest, ClickSelectsTheBeatUnderThePointer) {
    BeatSequence seq(hour.get());
    seq.add("N N N N N N N N N N N N N N N");  // 1.0, 1.8, ... 12.2 s
    display.setBeatList(&seq.beats());
    display.setSelectionMode(1);
    QSignalSpy spy(&display, &TCompressedEcgDisplay::selectBeat);
    // Line 1 starts at 10 s: x 202 of 1000 is 12.02 s, beat 14 (12.2 s) is not; beat 13 at 11.4 s.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(145, 50));
    EXPECT_EQ(display.getSelectedBeatId(), 13);
    EXPECT_EQ(spy.count(), 1);
    // With a beat selected, the arrow goes to the next beat.
    QTest::keyClick(&display, Qt::Key_Right);
    EXPECT_EQ(display.getSelectedBeatId(), 14);
}

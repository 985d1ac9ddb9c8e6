/*
 * Drives the scrolling ECG strip through setters, scroll bar, keys, wheel and mouse, and checks
 * the resulting times, hits and selections. The fixture shows 10 s of a flat signal across 1000
 * columns, so 100 columns are one second and the trace stays on a known row. The visible span is
 * the view time multiplied by the width unit; zoom, arrow steps and scroll limits are tested
 * against that span. Beat tests add a beat list and a selection mode before they click or use the
 * arrows.
 */
#include "components/TLinearEcgDisplay.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "components/support/ComponentFixtures.h"
#include "components/support/WidgetEvents.h"
#include "tests/support/BeatSequence.h"

namespace {

class LinearEcgDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // The scroll bar lies below the strip here and takes 20 of the 420 rows.
        display.resize(1000, 420);  // picture 1000 x 400
        display.setSignal(signal.get());
    }
    std::unique_ptr<MemorySignal> signal = flatSignal(250, 1, 200);
    TLinearEcgDisplay display;
};

}  // namespace

TEST_F(LinearEcgDisplayTest, ScrollBarCountsTenthsOfASecondAndOneSecondPastTheEnd) {
    auto hundred = flatSignal(250, 1, 100);
    display.setStartTime(95);
    EXPECT_EQ(display.scrollBar()->value(), 950);
    // A shorter signal pulls the start back from 95 to 90 s, where the last 10 s just fill the
    // strip.
    display.setSignal(hundred.get());
    EXPECT_DOUBLE_EQ(display.getStartTime(), 90.0);
    // The bar reaches one second further than that: (100 + 1 - 10) * 10 tenths. A page is the
    // visible 10 s and a single step 1 s.
    EXPECT_EQ(display.scrollBar()->maximum(), 910);
    EXPECT_EQ(display.scrollBar()->pageStep(), 100);
    EXPECT_EQ(display.scrollBar()->singleStep(), 10);
}

TEST_F(LinearEcgDisplayTest, ScrollBarMovesTheStripAndReportsTheTime) {
    QSignalSpy spy(&display, &TLinearEcgDisplay::timeChanged);
    // 123 tenths are 12.3 s, reported by a single signal.
    display.scrollBar()->setValue(123);
    EXPECT_DOUBLE_EQ(display.getStartTime(), 12.3);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(LinearEcgDisplayTest, KeypadZoomKeepsTheCentre) {
    struct Case {
        double widthUnit, visibleAfter, startAfter;
    };
    // Zooming keeps three quarters of the span. Unit 1 shows 100 to 110 s with centre 105, so 7.5
    // s start at 105 - 3.75. Unit 2 shows 20 s with centre 110, so 15 s start at 102.5.
    for (const Case& c : {Case{1, 7.5, 101.25}, Case{2, 15, 102.5}}) {
        display.setWidthUnit(c.widthUnit);
        display.setViewTime(10);
        // Set after the view time, so that the zoom begins from a known span and start.
        display.setStartTime(100);
        QTest::keyClick(&display, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_DOUBLE_EQ(display.getVisibleTime(), c.visibleAfter) << c.widthUnit;
        EXPECT_DOUBLE_EQ(display.getStartTime(), c.startAfter) << c.widthUnit;
        // Shift + wheel forward zooms the same way.
        display.setViewTime(10);
        display.setStartTime(100);
        sendWheel(display, 120, Qt::ShiftModifier);
        EXPECT_DOUBLE_EQ(display.getStartTime(), c.startAfter) << c.widthUnit;
    }
    // The main keyboard's plus is not the zoom key.
    display.setWidthUnit(1);
    display.setViewTime(10);
    QTest::keyClick(&display, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(display.getViewTime(), 10);
}

TEST_F(LinearEcgDisplayTest, KeypadMinusStopsAtSixtySecondsOfStrip) {
    display.setViewTime(60);
    QTest::keyClick(&display, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(display.getViewTime(), 60);
    // At 50 mm/s the strip spans 30 s: the key acts, the view time stays 60.
    display.setWidthUnit(0.5);
    display.setStartTime(100);
    QTest::keyClick(&display, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(display.getVisibleTime(), 30);
    EXPECT_DOUBLE_EQ(display.getViewTime(), 60);
    // The span has not changed, so keeping the centre leaves the start where it was.
    EXPECT_DOUBLE_EQ(display.getStartTime(), 100);
}

TEST_F(LinearEcgDisplayTest, ViewTimeIsClampedToOneToSixty) {
    // Values out of range are moved to the nearest limit, not ignored.
    display.setViewTime(0.5);
    EXPECT_DOUBLE_EQ(display.getViewTime(), 1);
    display.setViewTime(75);
    EXPECT_DOUBLE_EQ(display.getViewTime(), 60);
    display.setWidthUnit(2);
    // The limit of 60 applies to the view time; the span it gives with unit 2 may be longer.
    EXPECT_DOUBLE_EQ(display.getVisibleTime(), 120);
}

TEST_F(LinearEcgDisplayTest, ArrowsAndWheelStepByATenthOfTheSpanAtLeastOneSecond) {
    struct Case {
        double viewTime, step;
    };
    // A tenth of 1 s would be 0.1 s and is raised to 1 s; 20 s give steps of 2 s.
    for (const Case& c : {Case{10, 1}, Case{1, 1}, Case{20, 2}}) {
        display.setViewTime(c.viewTime);
        display.setStartTime(50);
        QTest::keyClick(&display, Qt::Key_Right);
        EXPECT_DOUBLE_EQ(display.getStartTime(), 50 + c.step) << c.viewTime;
        // A negative delta goes back in time, undoing the arrow's step.
        sendWheel(display, -120);
        EXPECT_DOUBLE_EQ(display.getStartTime(), 50) << c.viewTime;
    }
    QSignalSpy spy(&display, &TLinearEcgDisplay::timeChanged);
    sendWheel(display, 120);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(LinearEcgDisplayTest, HitTestReachesThreePixelsNotFour) {
    int channel = -1, sample = -1;
    // The flat trace lies on row 200.
    EXPECT_TRUE(display.hitTest(500, 197, channel, sample));
    EXPECT_EQ(channel, 0);
    // Column 500 is 5 s, and 5 * 250 = 1250.
    EXPECT_EQ(sample, 1250);
    EXPECT_FALSE(display.hitTest(500, 196, channel, sample));
    // Columns run from 0 to 999, so 1000 is outside even though the row is right on the trace.
    EXPECT_FALSE(display.hitTest(1000, 200, channel, sample));
}

TEST_F(LinearEcgDisplayTest, CaliperFollowsTheTraceAndLeavesIt) {
    // One row off the trace is near enough to start the caliper; the second move, 50 rows away,
    // ends it.
    sendMouseMove(display, QPoint(500, 199));
    EXPECT_TRUE(display.getCaliper().active);
    EXPECT_EQ(display.getCaliper().startSample, 1250);
    sendMouseMove(display, QPoint(500, 150));
    EXPECT_FALSE(display.getCaliper().active);
}

TEST_F(LinearEcgDisplayTest, MouseSelectionPlainCtrlAndShift) {
    BeatSequence seq(signal.get());
    seq.add("N N N N N N");  // beats at 1.0, 1.8, ... 0.12 s long
    display.setBeatList(&seq.beats());
    display.setSelectionMode(1);
    QSignalSpy spy(&display, &TLinearEcgDisplay::selectBeat);
    // Beat n starts at column 100 + n * 80; one more column puts the click inside it. Beat 1 gives
    // 181, that is 1.81 s.
    auto xOf = [](int beat) { return 101 + beat * 80; };
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(1), 100));
    EXPECT_EQ(display.getSelectedBeatId(), 1);
    EXPECT_EQ(display.getSelectedBeats(), std::set<int>{1});
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ControlModifier, QPoint(xOf(1), 100));
    // Ctrl on the selected beat removes it from the set and leaves no current beat.
    EXPECT_EQ(display.getSelectedBeatId(), -1);
    EXPECT_TRUE(display.getSelectedBeats().empty());
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(1), 100));
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ShiftModifier, QPoint(xOf(4), 100));
    // Shift fills in the beats between the current one and the clicked one, both included, and
    // makes the clicked one current.
    EXPECT_EQ(display.getSelectedBeats(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(display.getSelectedBeatId(), 4);
    // Between beats a left click changes nothing.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(4) + 40, 100));
    EXPECT_EQ(display.getSelectedBeatId(), 4);
    // Two plain clicks, one with Ctrl and one with Shift; the click between beats, at column 461,
    // sends none.
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(LinearEcgDisplayTest, RightArrowSkipsBeatsThatAreNotCounted) {
    BeatSequence seq(signal.get());
    // Beats 1 and 2 are the ones to skip. Beat 3 starts at 1.0 + 3 * 0.8 = 3.4 s.
    seq.add("N X X N");
    display.setBeatList(&seq.beats());
    display.setSelectionMode(1);
    // With 2 s visible from the start, beat 3 is off the strip, so selecting it has to scroll.
    display.setViewTime(2);
    display.setSelectedBeatId(0);
    QTest::keyClick(&display, Qt::Key_Right);
    EXPECT_EQ(display.getSelectedBeatId(), 3);
    // The strip moves just far enough to show the beat's end (3.4 + 0.12).
    EXPECT_DOUBLE_EQ(display.getStartTime(), 3.52 - 2);
}

TEST_F(LinearEcgDisplayTest, PictureHasTheControlSizeLessTheScrollBar) {
    EXPECT_EQ(display.image().size(), QSize(1000, 400));
    display.resize(10, 10);
    // A minimum size applies: 20 rows are left for the picture after the scroll bar.
    EXPECT_EQ(display.image().size(), QSize(40, 20));
}

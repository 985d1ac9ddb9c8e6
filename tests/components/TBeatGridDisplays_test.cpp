/*
 * Exercises the class grid and the beat gallery with synthetic signals, simulated keys and clicks,
 * and colour probes on the drawn picture. The fixture prepares a signal, a beat sequence and a
 * sized but empty class display; a test then passes the classification in before it expects cells.
 * Selection, marks and filters are read back through getters and signal spies. Click positions
 * depend on the fixed widget size, so a change of size or default cell size breaks them.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "components/TBeatClassDisplay.h"
#include "components/TBeatSelectionDisplay.h"
#include "components/support/ComponentFixtures.h"
#include "tests/support/BeatSequence.h"

namespace {

// The space after each token keeps neighbouring runs apart when results are joined: "N N " + "V "
// still reads as three tokens. A count of 0 gives an empty string.
std::string repeated(const char* token, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(token) + " ";
    return text;
}

// 120 normal, 7 ventricular and 45 supraventricular beats on a 3-channel signal.
class BeatGridTest : public testing::Test {
protected:
    // Beats are numbered from 0 in the order added, so the ventricular ones are 120 to 126, which
    // the gallery test relies on.
    void SetUp() override {
        seq.add(repeated("N", 120) + repeated("V", 7) + repeated("S", 45));
        display.resize(300, 400);  // picture 280 x 400: 5 columns, 4 rows of 100
    }
    // Valid only for an unscrolled grid of 5 columns with cells 50 wide and 100 high: k = 9 gives
    // column 4, row 1, so the point (225, 150).
    QPoint cellCentre(int k) const { return QPoint(k % 5 * 50 + 25, k / 5 * 100 + 50); }

    // Must stay above seq, whose initialiser reads this pointer; members are built in declaration
    // order and destroyed in reverse.
    std::unique_ptr<MemorySignal> signal =
        makeSignal(250, 3, 160, [](int c, int i) { return (i % 200) < 10 ? 60 - 10 * c : 0; });
    BeatSequence seq{signal.get()};
    TBeatClassDisplay display;
};

}  // namespace

TEST(CellGridGeometry, ColumnsRowsAndScrollRange) {
    // Cells are twice as high as wide: 280 / 50 gives 5 columns, 400 / 100 gives 4 visible rows,
    // and 23 cells need 5 rows with the last one partly filled.
    const CellGrid g = CellGrid::of(280, 400, 50, 23, 0);
    EXPECT_EQ(g.columns, 5);
    EXPECT_EQ(g.visibleRows, 4);
    EXPECT_EQ(g.totalRows, 5);
    // 4 rows of 5 show cells 0 to 19, so 20 is the first one below the picture.
    EXPECT_TRUE(g.isVisible(19));
    EXPECT_FALSE(g.isVisible(20));
    // Both divisions give 0 here; the grid still keeps one column and one row.
    const CellGrid tiny = CellGrid::of(20, 40, 50, 3, 0);
    EXPECT_EQ(tiny.columns, 1);
    EXPECT_EQ(tiny.visibleRows, 1);
}

TEST_F(BeatGridTest, ClassesAreSortedBySizeAndTheFirstIsSelected) {
    QSignalSpy spy(&display, &TBeatClassDisplay::selectClass);
    display.setBeatClassification(&seq.classification());
    // Beat counts 120, 45 and 7 give this order, which differs from the order N, V, S in which the
    // classes were added.
    const std::vector<int> expected{seq.classOf('N')->getId(), seq.classOf('S')->getId(),
                                    seq.classOf('V')->getId()};
    EXPECT_EQ(display.getClassIds(), expected);
    EXPECT_EQ(display.getSelectedClassId(), expected[0]);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(BeatGridTest, LabelFilterIgnoresCaseAndHidesSubtypes) {
    display.setBeatClassification(&seq.classification());
    display.setSelectedTypeLabel("v");
    EXPECT_EQ(display.getClassIds(), std::vector<int>{seq.classOf('V')->getId()});
    // With a subtype the class no longer matches the plain "v" filter, although its main type is
    // unchanged. The display reads the new label when updateGraphic runs.
    seq.classification().addSubtypeLabel(TBeatClassification::VENTRICULAR, "x");
    seq.classOf('V')->setLabel(TBeatClassification::VENTRICULAR, "x");
    display.updateGraphic();
    EXPECT_TRUE(display.getClassIds().empty());
    display.setSelectedTypeLabel("---");
    EXPECT_EQ(display.getSelectedClassId(), -1);
    QTest::keyClick(&display, Qt::Key_Right);  // an empty grid selects nothing
    EXPECT_EQ(display.getSelectedClassId(), -1);
}

TEST_F(BeatGridTest, CellSizeLimits) {
    display.setBeatClassification(&seq.classification());
    // Sizes outside 40 to 100 are ignored, not clamped: clamping would leave 100 after these two
    // calls instead of the initial 50.
    display.setCellSize(39);
    display.setCellSize(101);
    EXPECT_EQ(display.getCellSize(), 50);
    display.setCellSize(100);
    QTest::keyClick(&display, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(display.getCellSize(), 100);
    display.setCellSize(40);
    QTest::keyClick(&display, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(display.getCellSize(), 40);
}

TEST_F(BeatGridTest, MarksByCtrlAndShiftAndClicksPastTheLastClass) {
    display.setBeatClassification(&seq.classification());
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ControlModifier, cellCentre(1));
    EXPECT_EQ(display.getMultipleSelectionClasses(), std::vector<int>{seq.classOf('S')->getId()});
    EXPECT_EQ(display.getSelectedIndex(), 1);
    // A second Ctrl-click takes the mark away but leaves cell 1 selected, which makes it the start
    // of the Shift range below.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ControlModifier, cellCentre(1));
    EXPECT_EQ(display.getMultipleSelectionCount(), 0);
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ShiftModifier, cellCentre(2));
    // The range includes both ends, cells 1 and 2.
    EXPECT_EQ(display.getMultipleSelectionCount(), 2);
    // Shift-click on the selected cell clears every mark.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::ShiftModifier, cellCentre(2));
    EXPECT_EQ(display.getMultipleSelectionCount(), 0);
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, cellCentre(0));
    // Cell 9 lies beyond the three classes, so the click falls back to the last one, index 2.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, cellCentre(9));
    EXPECT_EQ(display.getSelectedIndex(), 2);
    // The right button moves the selection, but Shift adds no marks with it.
    QTest::mouseClick(&display, Qt::RightButton, Qt::ShiftModifier, cellCentre(0));
    EXPECT_EQ(display.getSelectedIndex(), 0);
    EXPECT_EQ(display.getMultipleSelectionCount(), 0);
}

TEST_F(BeatGridTest, CellsShowTheClassColourAndTheScrollBarCountsRows) {
    // Display colours hold red in the low byte, picture pixels in the high byte, so 0x0000FF here
    // is looked for as 0xFF0000 below.
    display.setColorCode("Ventricular", 0x0000FF);
    display.setBeatClassification(&seq.classification());
    // The ventricular class (third cell) drawn in red, the others in black.
    EXPECT_TRUE(anyPixel(display.image(), QRect(100, 0, 50, 100), 0xFF0000));
    EXPECT_FALSE(anyPixel(display.image(), QRect(0, 0, 100, 100), 0xFF0000));
    // The 20 new classes hold no beats but still take cells: 23 cells need 5 rows, 4 are visible,
    // and the scroll bar has one step left.
    for (int i = 0; i < 20; ++i)
        seq.classification().newClass()->setLabel(TBeatClassification::NORMAL, "");
    display.setBeatClassification(&seq.classification());
    EXPECT_EQ(display.scrollBar()->maximum(), 1);
}

TEST_F(BeatGridTest, FourChannelSignalsDrawFourBands) {
    auto four = makeSignal(250, 4, 20, [](int, int i) { return (i % 200) < 10 ? 60 : 0; });
    BeatSequence beats(four.get());
    beats.add("N N N N N");
    display.setBeatClassification(&beats.classification());
    // All four channels carry the same pulses, so only the position tells them apart: rows 70 to
    // 94 of the first cell reach into its bottom quarter, where the fourth band is.
    EXPECT_TRUE(anyPixel(display.image(), QRect(0, 70, 50, 25), 0x000000));
}

TEST(BeatGallery, PatternLengthsAndRRColours) {
    // The three lengths agree with (rate - 1) / 2 in whole numbers: 249 / 2 = 124, 99 / 2 = 49,
    // 250 / 2 = 125.
    EXPECT_EQ(TBeatSelectionDisplay::patternLength(250), 124);
    EXPECT_EQ(TBeatSelectionDisplay::patternLength(100), 49);
    EXPECT_EQ(TBeatSelectionDisplay::patternLength(251), 125);
    // Equal values give a middle byte of 127 and a low byte of 0. In the other two cases the low
    // byte is twice what the middle byte has lost: down 63 to 0x40 gives 0x7E, down 127 to 0 gives
    // 0xFE.
    EXPECT_EQ(TBeatSelectionDisplay::rrColor(0.80, 0.80), 0x007F00);
    EXPECT_EQ(TBeatSelectionDisplay::rrColor(0.30, 0.90), 0x0000FE);
    EXPECT_EQ(TBeatSelectionDisplay::rrColor(0.65, 0.90), 0x00407E);
}

TEST(BeatGallery, PacedPatternsCarryTheMarkerSign) {
    // Sample 262 is at 1.048 s, shortly after the first beat's start at 1.0 s; the second beat
    // starts at 1.8 s, sample 450, and has no marker.
    auto signal = makeSignal(250, 1, 20, [](int, int i) {
        return i == 262 ? -128 : (i % 250) < 20 ? 50 : 0;
    });
    signal->setMarkerValue(-128);
    signal->setPacemaker(true);
    BeatSequence seq(signal.get());
    seq.add("N N");
    const VectorPropio pattern = TBeatSelectionDisplay::getBeatPattern(*signal, seq.beat(0), 0);
    EXPECT_EQ(pattern.count(), 124);
    // The marker value takes the first element, and the pattern keeps its usual length of 124.
    EXPECT_EQ(pattern[0], -128);
    const VectorPropio plain = TBeatSelectionDisplay::getBeatPattern(*signal, seq.beat(1), 0);
    EXPECT_GT(plain[0], -1.0);
}

TEST_F(BeatGridTest, GalleryShowsOneClassAndSelectsItsBeats) {
    TBeatSelectionDisplay gallery;
    gallery.resize(300, 400);
    gallery.setBeatClassification(&seq.classification());
    // Created after the classification is set, so it counts just the signal caused by choosing the
    // class.
    QSignalSpy spy(&gallery, &TBeatSelectionDisplay::selectBeat);
    gallery.setSelectedClassId(seq.classOf('V')->getId());
    EXPECT_EQ(gallery.getSelectedBeatId(), 120);
    EXPECT_EQ(spy.count(), 1);
    gallery.setSelectedBeatId(5);  // a beat of another class
    // The foreign beat is refused and the earlier selection stays.
    EXPECT_EQ(gallery.getSelectedBeatId(), 120);
    gallery.setSelectedBeatId(123);
    // Index counts within the class: 123 - 120 = 3. Cell 4, clicked next, is therefore beat 124.
    EXPECT_EQ(gallery.getSelectedIndex(), 3);
    QTest::mouseClick(&gallery, Qt::LeftButton, Qt::ControlModifier, cellCentre(4));
    EXPECT_EQ(gallery.getMultipleSelectionBeats(), std::vector<int>{124});
    // Unknown ids show an empty gallery.
    gallery.setSelectedClassId(-2);
    EXPECT_EQ(gallery.getSelectedClass(), nullptr);
    EXPECT_FALSE(anyPixel(gallery.image(), QRect(0, 0, 280, 400), 0xC0C0C0));
    // Id 0 is a real class, the unclassified one, unlike the unknown -2 above.
    gallery.setSelectedClassId(0);
    EXPECT_EQ(gallery.getSelectedClass(), seq.classification().getUnclassifiedClass());
}

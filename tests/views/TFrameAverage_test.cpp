/*
 * Checks the averaged-beat page at three levels: the measuring functions on hand-made samples, the
 * grid drawing on an offscreen image, and the page itself driven through its widgets and handlers.
 * In the page tests a study built from a rhythm string goes in through setStudy, selectBeat picks
 * the beat that ends the averaging window, and cursor moves feed back into the measurement rows
 * and labels. The fixture's 50-beat rhythm and its frame width are the basis of the expected
 * counts and pixel positions, so changing either changes those numbers.
 */
#include "views/TFrameAverage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <sstream>

#include "components/GdiCanvas.h"
#include "views/AverageBeatDrawing.h"
#include "views/support/PageSettingsDatabase.h"
#include "views/support/StudyFixture.h"

namespace {

// Beats 0.75 s apart from 1.0 s (index 39 at 30.25 s), a false beat at
// 30.6 s (index 40), then beats from 31.0 s (index 41) on.
std::string averageRhythm() {
    // Index 39 lies at 1.0 + 39 * 0.75 = 30.25 s. The @ entries give absolute times, and the eight
    // trailing intervals carry on from 31.0 s, so the last beat, index 49, falls at 37.0 s.
    std::ostringstream rhythm;
    for (int i = 0; i < 40; ++i) rhythm << "N:0.75 ";
    rhythm << "X@30.6 N@31.0";
    for (int i = 0; i < 8; ++i) rhythm << " N:0.75";
    return rhythm.str();
}

class FrameAverageTest : public testing::Test {
protected:
    // plotWidth and cursorX read the width of the paint box, so the frame gets its size before a
    // test converts times to pixels.
    void SetUp() override {
        frame.resize(700, 330);
        frame.setStudy(&fixture.study);
        frame.show();
    }
    // The paint box is 700 wide: a plot of 400 px, 500 px per second.
    int plotWidth() const { return frame.pbAverageBeat->width() - AverageBeatScene::kBoxWidth; }
    // Cuts to a whole pixel: a cursor at 0.44 s lands near 0.44 / 0.8 * 400 = 220. It reads the
    // cursor's current time, so call it again after a drag. A study must be set, since the
    // duration it divides by is 0 without one.
    int cursorX(int index) const {
        return static_cast<int>(plotWidth() * frame.cursors[static_cast<std::size_t>(index)].time /
                                frame.averageDuration());
    }
    double value(int row) const { return frame.measurements[static_cast<std::size_t>(row)].value; }

    // Declared before the frame, so the study outlives the page that was given its address.
    StudyFixture fixture{averageRhythm(), 45.0};
    TFrameAverage frame;
};

// Red sits in the low byte here, the reverse of Qt's 0xRRGGBB; the grid tests compare the result
// with Qt::red.
constexpr int kRed = 0x0000FF;

QColor pixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Only the grid of a plot `w` px wide (0.8 s), in red on white.
QImage gridOnly(int w, int h = 120) {
    QImage image(w + AverageBeatScene::kBoxWidth, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    GdiCanvas canvas(painter);
    drawAverageGrid(canvas, QRect(0, 0, w, h), 0.8, kRed);
    return image;
}

int redInColumn(const QImage& image, int x, int h) {
    int count = 0;
    // Leaves out the first and last rows, so a solid line in a 120 px high image counts 118.
    for (int y = 1; y < h - 1; ++y) count += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    return count;
}

}  // namespace

TEST(AverageBeatMeasures, DefaultCursorsGiveTheTextbookIntervals) {
    const AverageCursors cursors = defaultAverageCursors();
    AverageMeasurements rows = defaultAverageMeasurements();
    // The empty beat separates two kinds of rows: differences of cursor times still get values,
    // while the levels, slope and amplitudes, which need samples, come out as 0.
    measureAverageBeat(cursors, AveragedBeat{}, rows);
    const std::pair<const char*, double> expected[] = {
        {"Dur. P", 0.100},  {"Seg. PR", 0.050}, {"Int. PR", 0.150}, {"Int. QRS", 0.100},
        {"Seg. ST", 0.050}, {"Nivel ST", 0.0},  {"Pend. ST", 0.0},  {"Dur. T", 0.100},
        {"Int. ST", 0.150}, {"Int. QT", 0.250}, {"Amp. P", 0.0},    {"Amp. R", 0.0},
        {"Amp. T", 0.0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].first);
        EXPECT_NEAR(rows[i].value, expected[i].second, 1e-9) << rows[i].name;
    }
    EXPECT_EQ(rows[5].unit, "mm.");
    EXPECT_EQ(rows[6].unit, "mm/seg.");
    EXPECT_EQ(rows[9].unit, "seg.");
    // The label gives the distance in milliseconds: ST at 0.44 s minus J at 0.36 s.
    EXPECT_EQ(stCursorLabel(cursors), "ST = J + 80");
}

TEST(AverageBeatMeasures, LevelsSlopeAndAmplitudesOnARamp) {
    // 200 samples at 250 Hz, a[i] = i / 2; 0.1 mV per sample unit (1 mm).
    AveragedBeat beat;
    for (int i = 0; i < 200; ++i) beat.samples.push_back(i * 0.5);
    beat.millivoltsPerUnit = 0.1;
    AverageCursors cursors = defaultAverageCursors();
    AverageMeasurements rows = defaultAverageMeasurements();
    measureAverageBeat(cursors, beat, rows);
    // ISO 0.22 s -> sample 55, J 0.36 -> 90, ST 0.44 -> 110.
    EXPECT_NEAR(rows[5].value, (55.0 - 27.5) * 1.0, 1e-9);
    // Level difference over the time between the two samples: 10 mm across 20 samples at 250 Hz,
    // or 0.08 s, gives 125 mm/s.
    EXPECT_NEAR(rows[6].value, (55.0 - 45.0) / (20.0 / 250.0), 1e-9);
    // P 0.15 -> 38 (19); Pi 25 (12.5), Pf 50 (25): 19 - trunc(18.75).
    EXPECT_NEAR(rows[10].value, 19.0 - 18.0, 1e-9);
    cursors[kJ].time = 0.50;  // J after the ST point: no slope
    measureAverageBeat(cursors, beat, rows);
    EXPECT_EQ(rows[6].value, 0.0);
    // rfind with position 0 tests for a prefix. The offset is now 0.44 - 0.50 s, so a minus sign
    // follows the plus.
    EXPECT_EQ(stCursorLabel(cursors).rfind("ST = J + -", 0), 0u);
}

TEST(AverageBeatMeasures, SampleIndexesStayInsideTheAveragedBeat) {
    AveragedBeat beat;
    beat.samples.assign(200, 0.0);
    // Seconds are rounded to a sample at 250 Hz and limited to 0..199: 0.798 s is 199.5 samples,
    // which would round to 200. For 1e300 the limit has to apply before the conversion to int,
    // which cannot hold such a value.
    const std::pair<double, int> cases[] = {{-1.0, 0},    {0.0, 0},   {0.3, 75},
                                            {0.798, 199}, {0.8, 199}, {1e300, 199}};
    for (const auto& [seconds, index] : cases)
        EXPECT_EQ(averageSampleIndex(beat, seconds), index) << seconds;
    // With no samples the index is 0 although nothing is stored there, so a caller has to test for
    // an empty beat before reading.
    EXPECT_EQ(averageSampleIndex(AveragedBeat{}, 0.5), 0);
    AverageCursors cursors = defaultAverageCursors();
    for (auto& cursor : cursors) cursor.time = 0.8;  // the right end: sample n clamps to n - 1
    AverageMeasurements rows = defaultAverageMeasurements();
    measureAverageBeat(cursors, beat, rows);
    EXPECT_EQ(rows[5].value, 0.0);
}

// Major squares of 9, 25 and 60 px give no grid, then dots with solid major lines, then dotted
// minor lines with silver major ones. The exact sizes at which the detail changes are not pinned
// here.
TEST(AverageBeatDrawing, GridDetailFollowsTheSquareSize) {
    // 0.8 s: a major square is w / 4 px, a minor one w / 20.
    const QImage none = gridOnly(36);  // 9 px: no grid
    for (int x = 0; x < 36; ++x)
        for (int y = 0; y < 120; ++y) ASSERT_EQ(pixelAt(none, x, y), QColor(Qt::white));

    const QImage dots = gridOnly(100);  // 25 px: dots every 5 px, red major lines
    EXPECT_EQ(pixelAt(dots, 5, 5), QColor(Qt::red));
    EXPECT_EQ(pixelAt(dots, 6, 5), QColor(Qt::white));
    EXPECT_EQ(pixelAt(dots, 7, 7), QColor(Qt::white));
    EXPECT_EQ(redInColumn(dots, 25, 120), 118);
    EXPECT_EQ(pixelAt(dots, 7, 25), QColor(Qt::red));  // a level major line

    const QImage lines = gridOnly(240);  // 60 px: dotted minor lines, silver major lines
    // Column 12 is the first minor line, 240 / 20. A solid line would count 118, so the bounds
    // accept a dotted pattern without tying the test to Qt's exact dot spacing.
    const int dotted = redInColumn(lines, 12, 120);
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 100);
    EXPECT_EQ(pixelAt(lines, 60, 7), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(pixelAt(lines, 7, 60), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(pixelAt(lines, 7, 7), QColor(Qt::white));
}

TEST_F(FrameAverageTest, StartsWithTheDefaultState) {
    EXPECT_EQ(frame.timeWindow, 10.0);
    EXPECT_EQ(frame.cbTimeRange->currentText(), "10");
    EXPECT_EQ(frame.edScale->text(), "1.0");
    EXPECT_EQ(frame.channel, 0);
    EXPECT_EQ(frame.selectedCursor, -1);
    EXPECT_TRUE(frame.sbChannels[0]->isChecked());
    EXPECT_TRUE(frame.btCursorsAll->isChecked());
    EXPECT_NEAR(value(9), 0.250, 1e-9);
    EXPECT_EQ(frame.cursors[kST].label, "ST = J + 80");
    EXPECT_NEAR(frame.averageDuration(), 0.8, 1e-12);
}

TEST_F(FrameAverageTest, TheWindowEndsWithTheSelectedBeat) {
    // The window (31.12 - window, 31.12) s; the averager keeps no beat 20 s
    // older than the newest, so "30" averages what "20" does.
    const std::pair<int, int> windows[] = {{0, 7}, {1, 14}, {2, 20}, {3, 27}, {4, 27}};
    // A 10 s window runs from 21.12 to 31.12 s and takes in indexes 27 (21.25 s) to 39 plus index
    // 41: 13 + 1 = 14. The false beat at index 40 lies inside it but is not counted.
    frame.selectBeat(41);  // 31.0 s
    for (const auto& [item, count] : windows) {
        frame.cbTimeRange->setCurrentIndex(item);
        EXPECT_EQ(frame.averagedBeatCount(), count)
            << frame.cbTimeRange->currentText().toStdString();
    }
    EXPECT_EQ(frame.currentBeatId, 41);
    frame.selectBeat(9999);  // unknown: an empty average that still measures
    EXPECT_EQ(frame.averagedBeatCount(), 0);
    EXPECT_EQ(value(11), 0.0);
    EXPECT_NEAR(value(0), 0.100, 1e-9);
}

TEST(FrameAverageWindow, BeforeAnySelectionTheWindowEndsWithBeatZero) {
    StudyFixture fixture{"N N N N N", 10.0};
    TFrameAverage frame;
    frame.setStudy(&fixture.study);
    // selectBeat has not been called, so the window closes around beat 0 and the four later beats
    // stay out.
    frame.cbTimeRange->setCurrentIndex(0);
    EXPECT_EQ(frame.currentBeatId, 0);
    EXPECT_EQ(frame.averagedBeatCount(), 1);
}

TEST_F(FrameAverageTest, ACursorIsHighlightedAndDragged) {
    const int r = cursorX(kR);
    // Hovering without the button selects a cursor a few pixels away; that selection is what the
    // next call, with the button held, drags.
    frame.pbAverageBeatMouseMove(r + 3, false);
    EXPECT_EQ(frame.selectedCursor, static_cast<int>(kR));
    EXPECT_EQ(frame.pbAverageBeat->cursor().shape(), Qt::SizeHorCursor);
    frame.pbAverageBeatMouseMove(r + 20, true);
    // The cursor takes the time under the mouse: at 500 px per second, one pixel is 2 ms.
    EXPECT_NEAR(frame.cursors[kR].time, (r + 20) * 0.8 / plotWidth(), 1e-12);
    // The last column is 399, so the limit is 399 * 0.8 / 400 = 0.798 s.
    frame.pbAverageBeatMouseMove(100000, true);  // clamped to the plot's last column
    EXPECT_NEAR(frame.cursors[kR].time, (plotWidth() - 1) * 0.8 / plotWidth(), 1e-12);
    frame.pbAverageBeatMouseMove(-50, false);  // released away from every cursor
    EXPECT_EQ(frame.selectedCursor, -1);
    EXPECT_EQ(frame.pbAverageBeat->cursor().shape(), Qt::ArrowCursor);
    frame.pbAverageBeatMouseMove(300, true);  // held with no cursor: nothing moves
    EXPECT_NEAR(frame.cursors[kR].time, (plotWidth() - 1) * 0.8 / plotWidth(), 1e-12);

    // A new hover is needed because the selection was cleared above. J then lands about 60 ms past
    // the ST point, which zeroes the slope and makes the label's offset negative.
    frame.pbAverageBeatMouseMove(cursorX(kJ), false);
    frame.pbAverageBeatMouseMove(cursorX(kST) + 30, true);  // J past the ST point
    EXPECT_EQ(value(6), 0.0);
    EXPECT_EQ(frame.cursors[kST].label.rfind("ST = J + -", 0), 0u);
}

TEST_F(FrameAverageTest, TheLowerIndexWinsAndHiddenCursorsAreOutOfReach) {
    // Both cursors share one position, so distance cannot decide between them.
    frame.cursors[kPi].time = frame.cursors[kPf].time;
    frame.pbAverageBeatMouseMove(cursorX(kPf) + 1, false);
    EXPECT_EQ(frame.selectedCursor, static_cast<int>(kPi));
    // Changing the cursor set drops the selection, so a cursor that has just been hidden cannot be
    // dragged on.
    frame.btCursorsSTClick();
    EXPECT_EQ(frame.selectedCursor, -1);
    EXPECT_FALSE(frame.cursors[kPi].visible);
    EXPECT_TRUE(frame.cursors[kJ].visible);
    frame.pbAverageBeatMouseMove(cursorX(kPf), false);
    EXPECT_EQ(frame.selectedCursor, -1);
    frame.btCursorsWaveClick();
    EXPECT_FALSE(frame.cursors[kJ].visible);
    frame.btCursorsAllClick();
    EXPECT_TRUE(frame.cursors[kJ].visible && frame.cursors[kPi].visible);
}

TEST_F(FrameAverageTest, TheScaleTakesOnlySaneNumbers) {
    // The order of the rows matters: a rejected text leaves the last accepted scale in place, so
    // the 0.5 from the second row is expected for the rest.
    const std::pair<const char*, double> cases[] = {
        {"2", 2.0}, {"0.5", 0.5}, {"abc", 0.5}, {"0", 0.5}, {"-1", 0.5}, {"1e9", 0.5}, {"", 0.5}};
    for (const auto& [text, scale] : cases) {
        frame.edScale->setText(text);
        EXPECT_EQ(frame.scale, scale) << text;
    }
}

TEST(FrameAverageChannels, ChannelsTheRecordingLacksCannotBeChosen) {
    for (const int channels : {1, 2, 3}) {
        StudyFixture fixture{"N N N", 10.0, 250, channels};
        TFrameAverage frame;
        frame.setStudy(&fixture.study);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame.sbChannels[static_cast<std::size_t>(i)]->isEnabled(), i < channels)
                << channels << " channels, button " << i;
    }
}

TEST(FrameAverageDrawing, ColoursOfTheGroupAndANarrowPage) {
    StudyFixture fixture{"N N N", 10.0};
    PageSettingsDatabase settings;
    // The stored name matches the group's name. 65280 is 0x00FF00, green in the same byte order as
    // kRed; Signal holds no number and must not keep Background from taking effect.
    settings.settings = {{"colorGroup/name", "Clinic"}};
    settings.group.name = "Clinic";
    settings.group.colorBase.lines = {"Background=65280", "Signal=x"};
    TFrameAverage frame(nullptr, &settings);
    frame.setStudy(&fixture.study);
    // Narrower than the 300 px box, so no width is left for a plot and a mouse position has no
    // time to map to.
    frame.resize(250, 300);
    frame.show();
    frame.drawAverageBeat();
    EXPECT_EQ(frame.picture().pixelColor(2, 250), QColor(Qt::green));
    frame.pbAverageBeatMouseMove(10, false);  // no plot: nothing to hover
    frame.pbAverageBeatMouseMove(10, true);
    EXPECT_EQ(frame.selectedCursor, -1);
}

TEST(FrameAverageDrawing, WithoutAStudyThePageStillDraws) {
    TFrameAverage frame;
    frame.resize(600, 300);
    frame.show();
    // The duration stays 0 without a study, so drawing and hovering must not divide by it. The
    // intervals still come from the default cursors.
    frame.drawAverageBeat();
    frame.pbAverageBeatMouseMove(100, false);
    frame.selectBeat(3);
    frame.sbChannel2Click();
    EXPECT_EQ(frame.averageDuration(), 0.0);
    EXPECT_NEAR(frame.measurements[9].value, 0.250, 1e-9);
    EXPECT_FALSE(frame.picture().isNull());
}

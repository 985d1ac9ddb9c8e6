#include "components/LinearEcgRenderer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/LinearEcgOverlays.h"
#include "components/support/ComponentFixtures.h"
#include "model/TPacemakerFinder.h"
#include "tests/support/BeatSequence.h"

namespace {

QImage renderStrip(const LinearEcgParams& params, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    LinearEcgRenderer::draw(painter, image.rect(), params);
    return image;
}

LinearEcgParams stripOf(TSignal* signal, double visible = 10.0) {
    LinearEcgParams p;
    p.signal = signal;
    p.visibleTime = visible;
    p.showAnnotations = false;
    return p;
}

}  // namespace

TEST(LinearEcgGrid, ThresholdsAtWidth1000) {
    auto signal = flatSignal(250, 1, 100);
    // d = 50, 20, 10 and 9.52 pixels per 5 mm. Pixels of grid colour in the
    // first millimetre column above the time labels (rows 0..359): a dotted
    // line, 90 dots (every 4 rows), the crossings of 36 horizontal 5 mm
    // lines, nothing.
    struct Case {
        double viewTime;
        int minCount, maxCount;
        bool fiveMmLines;
    };
    const Case cases[] = {
        {4, 91, 359, true}, {10, 90, 90, true}, {20, 36, 36, true}, {21, 0, 0, false}};
    for (const Case& c : cases) {
        LinearEcgParams p = stripOf(signal.get(), c.viewTime);
        p.visibleChannels = {false, false, false, false};
        const QImage image = renderStrip(p, 1000, 400);
        const double d = 200.0 / c.viewTime;
        const int mm = static_cast<int>(std::trunc(d / 5 + 0.5));
        const QImage top = image.copy(0, 0, 1000, 360);
        const int count = static_cast<int>(rowsOfColor(top, mm, 0xC0C0C0).size());
        EXPECT_GE(count, c.minCount) << c.viewTime;
        EXPECT_LE(count, c.maxCount) << c.viewTime;
        const int fiveMm = static_cast<int>(std::trunc(d + 0.5));
        EXPECT_EQ(rowsOfColor(top, fiveMm, 0xC0C0C0).size() == 360u, c.fiveMmLines) << c.viewTime;
    }
}

TEST(LinearEcgTrace, CompressedStripEndsInTheCalibrationPulse) {
    auto signal = flatSignal(250, 1, 100);
    // 1000 px for 10 s: 2500 samples, drawn compressed; d = 20, pulse 20 columns.
    const QImage image = renderStrip(stripOf(signal.get()), 1000, 400);
    const int base = 200;
    EXPECT_EQ(rowsOfColor(image, 979, 0), std::vector<int>{base});       // the trace
    EXPECT_EQ(rowsOfColor(image, 980, 0), std::vector<int>{base + 20});  // pulse low level
    // Up at W - trunc(0.75 * 20) = 985, down at W - trunc(0.25 * 20) = 995.
    EXPECT_EQ(rowsOfColor(image, 985, 0).front(), base - 20);
    EXPECT_EQ(rowsOfColor(image, 990, 0), std::vector<int>{base - 20});
    EXPECT_EQ(rowsOfColor(image, 999, 0), std::vector<int>{base + 20});
}

TEST(LinearEcgTrace, ExpandedStripHasNoPulseAndUsesTheFullWidth) {
    auto signal = flatSignal(250, 1, 100);
    const QImage image = renderStrip(stripOf(signal.get()), 3000, 400);
    // The last segment runs to x = W (its end pixel left out, as every line's).
    EXPECT_EQ(rowsOfColor(image, 2990, 0), std::vector<int>{200});
    EXPECT_EQ(rowsOfColor(image, 2998, 0), std::vector<int>{200});
}

TEST(LinearEcgTrace, CubicResampleInterpolatesEverySample) {
    // Samples of a cubic are reproduced exactly between them too.
    auto f = [](double t) { return 0.5 * t * t * t - 2 * t * t + 3 * t + 1; };
    const int count = 5, pixels = 20;
    std::vector<int> q;
    for (int k = -1; k <= count + 1; ++k) q.push_back(static_cast<int>(f(k)));
    std::vector<double> out(pixels, -999);
    LinearEcgRenderer::cubicResample(q.data(), count, pixels, out.data());
    for (int k = 0; k < count; ++k) EXPECT_NEAR(out[k * pixels / count], q[k + 1], 1e-9) << k;
    for (double v : out) EXPECT_NE(v, -999);  // the last column included
    std::vector<double> untouched(3, -1);
    LinearEcgRenderer::cubicResample(q.data(), 5, 3, untouched.data());
    EXPECT_EQ(untouched[0], -1);
}

TEST(LinearEcgTrace, CubicModeDrawsEveryColumnOnTheCurve) {
    auto signal = makeSignal(250, 1, 40, [](int, int i) { return (i % 50) - 25; });
    LinearEcgParams p = stripOf(signal.get(), 2.0);
    p.interpolateMode = imCubic;
    const QImage image = renderStrip(p, 1000, 300);
    // Lines join column to column up to the last one (whose end pixel, as
    // every line's, is left out).
    for (int x = 0; x < 999; ++x) ASSERT_FALSE(rowsOfColor(image, x, 0).empty()) << x;
}

TEST(LinearEcgColours, BeatsTakeTheirClassColourAndSubtypes) {
    auto signal = flatSignal(250, 1, 100);
    BeatSequence seq(signal.get());
    seq.add("N V N");
    seq.classification().addSubtypeLabel(TBeatClassification::VENTRICULAR, "x");
    seq.classOf('V')->setLabel(TBeatClassification::VENTRICULAR, "x");
    LinearEcgParams p = stripOf(signal.get(), 4.0);
    p.beatList = &seq.beats();
    p.beatClassification = &seq.classification();
    // Beats at 1.0, 1.8, 2.6 s, 0.12 s long; 250 px per second.
    const QImage image = renderStrip(p, 1000, 200);
    EXPECT_EQ(rgbAt(image, 455, 100), 0x800080u);  // "V/x" in "Ventricular"
    EXPECT_EQ(rgbAt(image, 255, 100), 0x000000u);
}

TEST(LinearEcgAnnotations, PrematurityColourTable) {
    EXPECT_EQ(LinearEcgOverlays::prematurityColor(0.5, 0.8), 0x003398);
    EXPECT_EQ(LinearEcgOverlays::prematurityColor(0.8, 0.8), 0x007F00);
    EXPECT_EQ(LinearEcgOverlays::prematurityColor(1.2, 0.8), 0x007F00);
    EXPECT_EQ(LinearEcgOverlays::prematurityColor(0.2, 0.8), 0x0000FE);
    EXPECT_EQ(LinearEcgOverlays::prematurityColor(0.0, 0.8), 0xC0C0C0);
}

TEST(LinearEcgAnnotations, WaveDotsOnlyFrom150PixelsPerSecond) {
    auto signal = flatSignal(250, 1, 100);
    BeatSequence seq(signal.get());
    seq.add("N N N N N N N N N N");
    for (int width : {1500, 1000}) {
        LinearEcgParams p = stripOf(signal.get());
        p.showAnnotations = true;
        p.beatList = &seq.beats();
        const QImage image = renderStrip(p, width, 300);
        const bool rLabel = anyPixel(image, QRect(0, 0, width, 300), 0x0000FF);  // "RLabel" FF0000
        EXPECT_EQ(rLabel, width == 1500) << width;
        // The beat triangles are always drawn (on-time beats in 007F00).
        EXPECT_TRUE(anyPixel(image, QRect(0, 0, width, 12), 0x007F00)) << width;
    }
}

TEST(LinearEcgCaliper, BoxTextReadsSecondsMillivoltsAndMillimetres) {
    LinearEcgParams p;
    p.secondsLabel = "seg.";
    p.millivoltsLabel = "mV.";
    p.millimetersLabel = "mm.";
    EXPECT_EQ(LinearEcgOverlays::caliperText(0.2, 1.0, 10.0, p), "0.200 seg. / 1.0 mV. (10 mm.)");
}

TEST(LinearEcgOverlaysDrawing, MissingBeatsAreHatchedAndSelectionBoxed) {
    auto signal = flatSignal(250, 1, 100);
    BeatSequence seq(signal.get());
    seq.add("N N N N");
    TBeat beat = seq.beat(2);
    beat.setValue(TBeat::RR, 0.0);
    seq.beats().setBeat(beat);
    LinearEcgParams p = stripOf(signal.get(), 4.0);
    p.beatList = &seq.beats();
    p.selectedBeats = {3};
    const QImage image = renderStrip(p, 1000, 200);
    // Gap from the end of beat 1 (1.92 s) to beat 2 (2.6 s): columns 480..649.
    EXPECT_TRUE(anyPixel(image, QRect(480, 0, 170, 100), 0xD0D0D0));
    EXPECT_FALSE(anyPixel(image, QRect(300, 0, 150, 100), 0xD0D0D0));
    // Beat 3 at 3.4 s for 0.12 s: columns 850..879 filled "BackSelect".
    EXPECT_EQ(rgbAt(image, 865, 55), 0xD0D0D0u);
}

TEST(LinearEcgOverlaysDrawing, PacemakerSpikesAreMarkedOnEveryTrace) {
    auto signal = makeSignal(250, 2, 100, [](int, int i) { return i == 500 ? -128 : 0; });
    signal->setMarkerValue(-128);
    TPacemakerFinder finder(signal.get(), -128);
    LinearEcgParams p = stripOf(signal.get(), 4.0);
    p.pacemakerFinder = &finder;
    // 1000 samples over 1000 columns: the spike at sample 500 is column 500,
    // a mark of E = 100 rows around each baseline (100 and 300).
    const QImage image = renderStrip(p, 1000, 400);
    EXPECT_EQ(rgbAt(image, 500, 60), 0x800000u);
    EXPECT_EQ(rgbAt(image, 500, 260), 0x800000u);
    EXPECT_NE(rgbAt(image, 500, 40), 0x800000u);
}

// Ten seconds on 1000 columns label every second; those at 0 s and 10 s,
// centred on the edges, would be cut and are left out.
TEST(LinearEcgTimeLabels, OnlyWholeLabelsAreWritten) {
    auto signal = flatSignal(250, 1, 100);
    LinearEcgParams p = stripOf(signal.get(), 10.0);
    p.visibleChannels = {false, false, false, false};
    p.colorCode.setColor("TimeLabel", 0x0000FF);
    const QImage image = renderStrip(p, 1000, 200);
    const QRect labels(0, 150, 1000, 50);
    EXPECT_TRUE(anyPixel(image, QRect(80, 150, 40, 50), 0xFF0000));    // 1 s, at column 100
    EXPECT_FALSE(anyPixel(image, QRect(0, 150, 15, 50), 0xFF0000));    // 0 s
    EXPECT_FALSE(anyPixel(image, QRect(985, 150, 15, 50), 0xFF0000));  // 10 s
    EXPECT_TRUE(anyPixel(image, labels, 0xFF0000));
}

// The date opens the label row, and no time label writes over it.
TEST(LinearEcgTimeLabels, TheDateOpensTheLabelRow) {
    auto signal = flatSignal(250, 1, 100);
    LinearEcgParams p = stripOf(signal.get(), 10.0);
    p.visibleChannels = {false, false, false, false};
    p.colorCode.setColor("TimeLabel", 0x0000FF);
    p.signalStart = 46000.0;  // midnight: labels 00:00:01 to 00:00:09
    const QImage image = renderStrip(p, 1000, 200);
    EXPECT_TRUE(anyPixel(image, QRect(5, 170, 30, 30), 0xFF0000));     // the date
    EXPECT_FALSE(anyPixel(image, QRect(0, 100, 1000, 70), 0xFF0000));  // nothing above the row
    EXPECT_TRUE(anyPixel(image, QRect(880, 170, 40, 30), 0xFF0000));   // 9 s, at column 900
}

namespace {

// A square wave of period 0.2 s at 250 Hz, whose mean over whole periods is
// 0, so a window and its recorded part draw their traces at one height.
std::unique_ptr<MemorySignal> squareWave(double seconds) {
    return makeSignal(250, 1, seconds, [](int, int i) { return i % 50 < 25 ? 40 : -40; });
}

// Pure black is the trace's colour only: labels and grid are grey.
bool traceIn(const QImage& image, int fromX, int toX) {
    return toX > fromX && anyPixel(image, QRect(fromX, 0, toX - fromX, image.height()), 0x000000);
}

bool sameColumns(const QImage& a, const QImage& b, int fromX, int toX) {
    for (int x = std::max(fromX, 0); x < toX; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace

// A window past the recording's end (34 s to 44 s of a 40-s recording) draws
// its trace up to the last sample's column and nothing after it, where the
// same window of a longer recording goes on; before that column the two
// pictures are one. A window before the start draws from the first sample.
TEST(LinearEcgTrace, TheTraceStopsAtTheRecordingsEnds) {
    auto recording = squareWave(40);
    auto longer = squareWave(60);
    struct Case {
        int width;
        TInterpolateMode mode;
        double start;
        int blankFrom, blankTo;  // columns that show no trace
        int pulse;               // columns of the calibration pulse at the right
    };
    const Case cases[] = {
        {3000, imLinear, 34, 1799, 3000, 0},  // sample 1499 of 2500 at 1798
        {3000, imCubic, 34, 1799, 3000, 0},
        {1000, imLinear, 34, 600, 1000, 20},  // compressed: column 599 holds it
        // From -999 (-4 s rounded toward zero): sample 0 at column 399.6.
        {1000, imLinear, -4, 0, 399, 20},
        {3000, imCubic, -4, 0, 1198, 0},
    };
    for (const Case& c : cases) {
        LinearEcgParams p = stripOf(recording.get());
        p.startTime = c.start;
        p.interpolateMode = c.mode;
        const QImage cut = renderStrip(p, c.width, 400);
        p.signal = longer.get();
        const QImage whole = renderStrip(p, c.width, 400);
        const int pulseFrom = c.width - c.pulse;
        EXPECT_FALSE(traceIn(cut, c.blankFrom, std::min(c.blankTo, pulseFrom)))
            << c.width << " " << c.mode << " " << c.start;
        if (c.start > 0) {
            EXPECT_TRUE(traceIn(whole, c.blankFrom, pulseFrom)) << c.width << " " << c.mode;
            EXPECT_TRUE(sameColumns(cut, whole, 0, c.blankFrom - 4)) << c.width << " " << c.mode;
        } else {
            EXPECT_TRUE(traceIn(cut, c.blankTo, c.blankTo + 3)) << c.width << " " << c.mode;
        }
        EXPECT_TRUE(sameColumns(cut, whole, pulseFrom, c.width)) << c.width << " " << c.mode;
    }
}

// (dot y, letter height, top of the time labels) -> whether the letter
// under the dot ends above the labels.
TEST(LinearEcgAnnotations, WaveLetterFitsAboveTheTimeLabels) {
    struct Case {
        int y, height, labelTop;
        bool fits;
    };
    const Case cases[] = {
        {40, 15, 100, true}, {40, 15, 70, true}, {40, 15, 69, false}, {40, 12, 60, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LinearEcgOverlays::waveLetterFits(c.y, c.height, c.labelTop), c.fits)
            << c.y << " " << c.height << " " << c.labelTop;
}

// On strips of any height the wave letters (and dots) keep clear of the rows
// the time labels take; on a tall strip the letters are there.
TEST(LinearEcgAnnotations, WaveLettersStayOffTheTimeLabels) {
    auto signal = flatSignal(250, 1, 100);
    BeatSequence seq(signal.get());
    seq.add("N N N N N N N N N N");
    const int width = 1500;  // 150 pixels per second: waves drawn
    for (int height : {70, 80, 90, 100, 120, 160}) {
        LinearEcgParams p = stripOf(signal.get());
        p.showAnnotations = true;
        p.beatList = &seq.beats();
        p.colorCode.setColor("TimeLabel", 0x0000FF);
        for (const char* wave : {"QLabel", "RLabel", "SLabel"})
            p.colorCode.setColor(wave, 0x00FF00);
        const QImage image = renderStrip(p, width, height);
        int labelTop = height, waveBottom = -1;
        for (int y = 0; y < height; ++y) {
            if (anyPixel(image, QRect(0, y, width, 1), 0xFF0000)) labelTop = std::min(labelTop, y);
            if (anyPixel(image, QRect(0, y, width, 1), 0x00FF00)) waveBottom = y;
        }
        ASSERT_LT(labelTop, height) << height;
        ASSERT_GE(waveBottom, 0) << height;
        EXPECT_LT(waveBottom, labelTop) << height;
        // The dots lie on the baseline, in the middle; letters reach 15 rows lower.
        if (height == 160) {
            EXPECT_GT(waveBottom, height / 2 + 15);
        }
    }
}

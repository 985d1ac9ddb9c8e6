/*
 * Paints the report's graphic views onto images and passes their data texts back and forth,
 * checking pixels, scale arithmetic, clipping and bounds. Diff turns a view's fields into a text
 * held in Persistidor; a fresh view given that text reads it into its fields at its first draw,
 * after which EstaVacio is false. Tests that fill the fields by hand and draw at once therefore
 * clear EstaVacio themselves. Views made by class name come from ViewRegistry, which
 * registerReportViews has to fill first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>
#include <vector>

#include "report/PlotAxes.h"
#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxHistogramView.h"
#include "report/TfrxPlot3DView.h"
#include "report/TfrxPlotView.h"
#include "report/TfrxSignalView.h"
#include "report/TfrxTrendView.h"
#include "report/ViewRegistry.h"

namespace report {
namespace {

// Draws a view placed at (10, 10) units, size 300 x 200, at one pixel per unit
// on a grey image (so a view's own white ground shows).
QImage render(TfrxCustomGraphicView& view, bool keepClip = false) {
    view.absLeft = view.left = 10;
    view.absTop = view.top = 10;
    view.width = 300;
    view.height = 200;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    // The clip ends at x = 200, inside a view that spans 10 to 310, so a view that replaces the
    // clip and does not put it back is caught.
    if (keepClip) painter.setClipRect(QRect(0, 0, 200, 300));
    QRegion before = painter.clipRegion();
    bool clipped = painter.hasClipping();
    view.draw(ReportDrawContext{painter, 1, 1, 0, 0, false});
    EXPECT_EQ(painter.hasClipping(), clipped);
    EXPECT_EQ(painter.clipRegion(), before);
    return image;
}

// Registers the classes before creating them by name. Later ViewRegistry::create calls in the same
// test rely on that.
std::vector<std::unique_ptr<TfrxCustomGraphicView>> everyView() {
    registerReportViews();
    std::vector<std::unique_ptr<TfrxCustomGraphicView>> out;
    for (const char* name :
         {"TfrxEcgView", "TfrxSignalView", "TfrxFullDisclosureView", "TfrxHistogramView",
          "TfrxPlotView", "TfrxPlot3DView", "TfrxTrendView"}) {
        auto object = ViewRegistry::create(name);
        // The registry hands over a base object; release passes its ownership to the list under
        // the view type. A class of another type would give null, caught on the next line.
        out.emplace_back(dynamic_cast<TfrxCustomGraphicView*>(object.release()));
        EXPECT_NE(out.back(), nullptr) << name;
    }
    return out;
}

TEST(ViewScales, PlotAxesAddAHalfAndTruncateTowardZero) {
    // The area is 100 wide and 50 high. x = 0.05 lies 0.5 pixels in, plus a half makes 1, so 41;
    // 0.049 stays at 40. Heights count upward from the bottom as negative offsets: y = 0 is -25,
    // plus a half is -24.5, cut to -24, so 50 - 24 = 26 and not 25. For the same reason y = 1
    // lands on 1 and not on 0.
    const PlotAxes axes{{40, 0, 140, 50}, 0, 10, -1, 1};
    ASSERT_TRUE(axes.usable());
    for (const auto& [x, px] :
         std::vector<std::pair<double, int>>{{0, 40}, {10, 140}, {0.05, 41}, {0.049, 40}})
        EXPECT_EQ(axes.x(x), px) << x;
    for (const auto& [y, py] :
         std::vector<std::pair<double, int>>{{-1, 50}, {1, 1}, {0, 26}, {0.01, 26}, {0.02, 25}})
        EXPECT_EQ(axes.y(y), py) << y;
    // One fault each: an empty x range, a reversed y range, an area without width, and a NaN
    // limit.
    for (const PlotAxes& flat :
         {PlotAxes{{40, 0, 140, 50}, 1, 1, -1, 1}, PlotAxes{{40, 0, 140, 50}, 0, 10, 1, -1},
          PlotAxes{{40, 0, 40, 50}, 0, 10, -1, 1},
          PlotAxes{{40, 0, 140, 50}, 0, std::nan(""), -1, 1}})
        EXPECT_FALSE(flat.usable());
}

TEST(HistogramView, BinCountsInExtendedPrecision) {
    struct Case {
        double min, max, size;
        int bins;
    };
    // The double nearest 0.1 is slightly above it, so 1 / 0.1 is just under 10 and is cut to 9; a
    // quotient rounded to double would be 10. A zero, negative or NaN size gives no bins, and a
    // tiny size such as 1e-300 stops at 100000.
    const Case cases[] = {{0, 2, 0.01, 199},  {0, 1, 0.1, 9},          {-2.5, 2.5, 0.3, 16},
                          {0, 0.3, 0.01, 29}, {-0.25, 0.25, 0.01, 49}, {0, 1, 0, 0},
                          {0, 1, -0.1, 0},    {0, 1, std::nan(""), 0}, {0, 1, 1e-300, 100000},
                          {0, 0.05, 0.1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TfrxHistogramView::binCount(c.min, c.max, c.size), c.bins)
            << c.min << ".." << c.max;
}

TEST(HistogramView, CountsMinimumUpToButNotIncludingMaximum) {
    TfrxHistogramView view;
    // The fresh view runs from 0 to 1 in nine bins. The value 1.0, the one just below 0 and the
    // NaN are counted nowhere.
    view.setValues(
        {0.95, 1.0, std::nextafter(1.0, 0.0), std::nextafter(0.0, -1.0), 0.0, std::nan("")});
    ASSERT_EQ(view.bins.size(), 9u);
    EXPECT_EQ(view.bins[8], 2);  // 0.95 and the value just below 1
    EXPECT_EQ(view.bins[0], 1);  // 0 only
    // Refused because 5 is above the current maximum of 1. To move the range upward, raise the
    // maximum first, as the next lines do.
    view.setMinValue(5);
    EXPECT_EQ(view.minValue, 0);
    view.setMaxValue(10);
    view.setMinValue(5);
    EXPECT_EQ(view.minValue, 5);
    EXPECT_EQ(view.maxValue, 10);
}

TEST(TrendView, FreshDataTextAndRoundTrip) {
    TfrxTrendView fresh;
    // Byte A8 closes each text field: the number format "0.0" comes before the first one, the
    // empty title before the second.
    EXPECT_EQ(fresh.Diff("x"),
              " x Persistidor=\"0 0.00011574074074074074516 1 0 0 -1 1 0.0\xA8 \xA8 0 0 \"");
    TfrxTrendView view;
    view.times = {45000.5, 45000.6};
    view.values = {std::nan(""), 1.5};
    view.setScaleInterval(30.0 / 1440, 10);
    // The title holds the closing byte itself, which would end the field too early, so it is
    // written as a question mark.
    view.title = "T\xA8";
    std::string text = view.Diff("");
    TfrxTrendView copy;
    // Takes what stands between the quotes: the start skips the opening one, and the 2 in the
    // length drops both it and the closing one.
    copy.Persistidor = text.substr(text.find('"') + 1, text.size() - text.find('"') - 2);
    render(copy);  // the first draw reads the text, then recomputes both intervals
    EXPECT_TRUE(std::isnan(copy.values[0]));
    EXPECT_EQ(copy.title, "T?");
    // Holds the same text but is never drawn, so a difference between the two can only come from
    // the draw.
    TfrxTrendView again;
    again.Persistidor = copy.Persistidor;
    again.Diff("");
    EXPECT_NE(copy.Diff(""), again.Diff(""));  // drawing changed the intervals
}

// The data-text operations without a draw in between.
struct ReadableTrend : TfrxTrendView {
    using TfrxTrendView::readData;
    using TfrxTrendView::writeData;
};

// Calls readData directly because a draw would recompute the intervals and change the text. The
// values include 0.1, which has no exact binary form, and 3e300, so number printing has to keep
// full precision and range.
TEST(TrendView, ReadThenWriteGivesTheSameTextBack) {
    ReadableTrend source;
    source.times = {1, 2, 3};
    source.values = {0.1, -2, 3e300};
    source.numberFormat = "0.000";
    source.title = "Frecuencia cardíaca";
    ReadableTrend copy;
    copy.Persistidor = source.writeData();
    copy.readData();
    EXPECT_EQ(copy.writeData(), copy.Persistidor);
    // Every cut of the text reads without failing and keeps the defaults after the cut.
    for (std::size_t n = 0; n <= copy.Persistidor.size(); ++n) {
        ReadableTrend cut;
        cut.Persistidor = copy.Persistidor.substr(0, n);
        cut.readData();
        EXPECT_LE(cut.times.size(), 3u);
    }
}

TEST(PlotView, DrawingKeepsTheIntervals) {
    TfrxPlotView plot;
    std::vector<double> x = {0, 0.5, 0.9}, y = {0.1, -2, 0.5};
    plot.setValues(3, x.data(), y.data());
    plot.setScaleInterval(0.25, 0.5);
    std::string before = plot.Diff("");
    TfrxPlotView copy;
    // The Diff call above has already written this text into plot.
    copy.Persistidor = plot.Persistidor;
    render(copy);
    EXPECT_EQ(copy.Diff(""), before);
}

// Twelve intervals of 10/12 s give 60 * 12 / 10 = 72; the spacing of the beat times, 0.8 s, would
// give 75. With true, the 2.5 s interval does not count, since 180 / 4.5 would be 40. For
// intervals 0 and 2.0 that leaves nothing and the text is empty, while false still averages them
// to 1 s, or 60.
TEST(StripViews, HeartRateTexts) {
    StripData data;
    for (int i = 0; i < 12; ++i) data.beats.push_back({i * 0.8, 10.0 / 12});
    EXPECT_EQ(data.meanRateText(false), "72 bpm");
    data.beats = {{0, 1.0}, {1, 1.0}, {2, 2.5}};
    EXPECT_EQ(data.meanRateText(true), "60 bpm");
    data.beats = {{0, 0}, {1, 2.0}};
    EXPECT_EQ(data.meanRateText(true), "");
    EXPECT_EQ(data.meanRateText(false), "60 bpm");
}

TEST(ReportViews, DegenerateDataDrawsWithoutFailingAndRestoresTheClip) {
    for (auto& view : everyView()) {
        QImage image = render(*view);
        render(*view, true);
        EXPECT_FALSE(view->EstaVacio);
    }
    // Texts cut anywhere, zero channels and empty grids.
    const char* texts[] = {"",
                           "0 0 ",
                           "2 ",
                           "1 5 1 2 3",
                           "0 0 0 0 0 0 0 0 0 ",
                           "-5 3 ",
                           "4 1 0 0 0 0 0 1 0 0 1 0.0\xA8 \xA8 0 1 "};
    for (const char* text : texts)
        for (auto& view : everyView()) {
            view->Persistidor = text;
            render(*view);
        }
}

// Every view with a little of everything it draws, so its data text has
// each field.
std::vector<std::unique_ptr<TfrxCustomGraphicView>> filledViews() {
    std::vector<std::unique_ptr<TfrxCustomGraphicView>> out;
    for (bool event : {false, true}) {
        std::unique_ptr<TfrxStripView> strip;
        if (event)
            strip = std::make_unique<TfrxSignalView>();
        else
            strip = std::make_unique<TfrxEcgView>();
        StripData& d = strip->data;
        d.channelCount = 2;
        d.sampleCount = 12;  // the ECG strip draws more than 10
        d.samples.assign(2, std::vector<std::int16_t>(12, 3));
        // Equal to pacemakerMarker below, so one sample of the second channel is a marker and not
        // a signal level.
        d.samples[1][5] = -8192;
        d.pacemakerMarker = -8192;
        d.beats = {{0.5, 0.8}, {1.3, 0.8}};
        d.sampleRate = 250;
        d.resolutionBits = 8;
        d.channelNames = {"V1", "V5"};
        d.channelMin = {-128, -128};
        d.channelMax = {127, 127};
        strip->setSignalStart(45000.25);
        out.push_back(std::move(strip));
    }
    auto disclosure = std::make_unique<TfrxFullDisclosureView>();
    disclosure->channelCount = 1;
    disclosure->sampleCount = 12;
    disclosure->samples.assign(1, std::vector<std::int16_t>(12, 5));
    disclosure->setLineCount(4);
    disclosure->setSignalStart(45000.25);
    out.push_back(std::move(disclosure));
    auto histogram = std::make_unique<TfrxHistogramView>();
    histogram->setValues({0.1, 0.2, 0.2, 0.7});
    out.push_back(std::move(histogram));
    auto plot = std::make_unique<TfrxPlotView>();
    // The nine z values are the 3 by 3 grid that the 3D plot takes for three x and three y
    // positions.
    std::vector<double> x = {0, 0.5, -0.5}, y = {0.25, -0.5, 0.75}, z(9, 0.5);
    plot->setValues(3, x.data(), y.data());
    out.push_back(std::move(plot));
    auto plot3d = std::make_unique<TfrxPlot3DView>();
    plot3d->setValues(3, 3, x.data(), y.data(), z.data());
    out.push_back(std::move(plot3d));
    auto trend = std::make_unique<TfrxTrendView>();
    trend->times = {45000.5, 45000.6, 45000.7};
    trend->values = {60, std::nan(""), 80};
    trend->minTime = 45000.4;
    trend->maxTime = 45000.8;
    out.push_back(std::move(trend));
    return out;
}

// Diff is called for its side effect of writing Persistidor; its own result is not needed.
std::string dataTextOf(TfrxCustomGraphicView& view) {
    view.Diff("");
    return view.Persistidor;
}

// Hostile texts for any view: the one that brought the strips and plots
// down, counts huge, negative and past the text, non-finite values and every
// byte.
std::vector<std::string> hostileTexts() {
    std::vector<std::string> texts = {
        "3 4 1e308 nan inf \xA8\xA8\xA8 7 7 7 7 7 7 7",
        "2147483647 2147483647 1 1 1 1 ",
        "1 2147483647 1 ",
        "99999999999 5 ",
        "-1 ",
        "-2147483648 3 ",
        "2 -3 1 1 1 ",
        "1 1 1 -2147483648 1 ",
        "4 2 1 1 1 1 1 1 1 1 2147483647 1 2147483647 2147483647 -2147483648 ",
        "\xA8",
        "1 1 1 0 250 8 0 \xA8\xA8\xA8\xA8 nan nan inf ",
    };
    // Each value fills a whole text, so it reaches field after field, and then again after a "2 ",
    // so that a plausible first count comes before it.
    for (const char* value : {"nan ", "inf ", "-inf ", "1e308 ", "-1e308 ", "4.9e-324 "}) {
        std::string repeated;
        for (int i = 0; i < 60; ++i) repeated += value;
        texts.push_back(repeated);
        texts.push_back("2 " + repeated);
    }
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    texts.push_back(bytes);
    // Slices of 16 after two small counts bring the later bytes near the start of a text, where
    // reading has not yet stopped.
    for (int first = 0; first < 256; first += 16)
        texts.push_back("1 1 " + bytes.substr(static_cast<std::size_t>(first), 16));
    return texts;
}

// A view's own text cut before each field, and with each field in turn
// replaced by an extreme.
std::vector<std::string> mutatedTexts(const std::string& text) {
    const char* extremes[] = {"nan", "-inf", "1e308", "-2147483648", "2147483647", "1e-300"};
    std::vector<std::string> texts;
    for (std::size_t start = 0, end; (end = text.find(' ', start)) != std::string::npos;
         start = end + 1) {
        texts.push_back(text.substr(0, start));
        for (const char* extreme : extremes)
            texts.push_back(text.substr(0, start) + extreme + text.substr(end));
    }
    return texts;
}

// Reads, draws and writes back `text` in a fresh view of class `name`.
void readDrawAndWrite(const std::string& name, const std::string& text) {
    SCOPED_TRACE(name + ": \"" + text + "\"");
    auto object = ViewRegistry::create(name);
    // Casting to a reference throws for a wrong class, so no null check is needed. The name has to
    // be registered already.
    auto& copy = dynamic_cast<TfrxCustomGraphicView&>(*object);
    copy.Persistidor = text;
    render(copy);
    EXPECT_FALSE(copy.EstaVacio);
    // The fixed 1024 leaves room for the default fields that even an empty text writes back; the
    // factor limits growth with the input.
    EXPECT_LE(dataTextOf(copy).size(), 32 * text.size() + 1024);
}

// Reading, drawing and writing any data text ends: no fault, no hang, no
// allocation beyond what the text describes, and the text written back stays
// within a bounded multiple of the text read.
TEST(ReportViews, HostileDataTextsReadDrawAndWriteSafely) {
    const std::vector<std::string> texts = hostileTexts();
    // This loop comes first for a reason: everyView registers the classes, while filledViews
    // builds its views directly and registers nothing.
    for (auto& view : everyView())
        for (const std::string& text : texts) readDrawAndWrite(view->className(), text);
    for (auto& view : filledViews())
        for (const std::string& text : mutatedTexts(dataTextOf(*view)))
            readDrawAndWrite(view->className(), text);
}

TEST(ReportViews, ZeroAndNanIntervalsDrawTheBackgroundWithoutHanging) {
    TfrxHistogramView histogram;
    histogram.bins = {1, 2, 3};
    histogram.scaleInterval = 0;
    // Marks the fields as already read, so the draw uses the bins set here and does not go to the
    // empty data text.
    histogram.EstaVacio = false;
    QImage image = render(histogram);
    // Just inside the corner at (10, 10): white shows that the ground was painted over the grey
    // image.
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white));
    TfrxPlotView plot;
    plot.EstaVacio = false;
    std::vector<double> x = {0, 0.5}, y = {0, 0.5};
    plot.setValues(2, x.data(), y.data());
    plot.setScaleInterval(std::nan(""), -1);
    render(plot);
    TfrxPlot3DView plot3d;
    plot3d.EstaVacio = false;
    plot3d.setScaleInterval(0, 0, 0);
    plot3d.widthMM = 0;
    render(plot3d);
}

TEST(ReportViews, HistogramBarsAndPlotPointsInPixels) {
    TfrxHistogramView histogram;
    // Both 0.05 values fall in the first bin, which makes it the tallest, twice the height of the
    // one for 0.5.
    histogram.setValues({0.05, 0.05, 0.5});
    histogram.EstaVacio = false;
    // The lowest byte is red, so the number reads as blue, green, red from the top.
    histogram.color = 0x0000FF;  // red
    QImage image = render(histogram);
    EXPECT_EQ(image.pixelColor(25, 150), QColor(255, 0, 0));  // the tallest bar, full colour
    TfrxPlotView plot;
    plot.EstaVacio = false;
    // A thousand points on the same spot must still leave a single pixel.
    std::vector<double> x(1000, 0.0), y(1000, 0.0);
    x.push_back(1);  // on maxX: dropped
    y.push_back(0);
    plot.setValues(static_cast<int>(x.size()), x.data(), y.data());
    plot.color = 0x00FF00;
    image = render(plot);
    const graph::Area& r = plot.plotRect;
    // Zero lies in the middle of both axes, so this is the expected pixel. plotRect is read after
    // the draw. The 3 by 3 search around it allows a shift of one pixel, and the sum of 1 rules
    // out a larger dot.
    int cx = r.left + (r.right - r.left + 1) / 2, cy = r.bottom - (r.bottom - r.top + 1) / 2;
    int green = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            green += image.pixelColor(cx + dx, cy + dy) == QColor(0, 255, 0);
    EXPECT_EQ(green, 1);
}

TEST(ReportViews, PreparedCopyCarriesOnlyTheDataText) {
    registerReportViews();
    TfrxHistogramView view;
    view.name = "HistRR";
    view.setValues({0.1, 0.2});
    auto copy = view.preparedCopy();
    auto* prepared = dynamic_cast<TfrxHistogramView*>(copy.get());
    ASSERT_NE(prepared, nullptr);
    // The bins stay empty until the copy is drawn; only then does it read the text and match the
    // original.
    EXPECT_TRUE(prepared->bins.empty());
    EXPECT_TRUE(prepared->EstaVacio);
    view.Diff("");
    EXPECT_EQ(prepared->Persistidor, view.Persistidor);
    EXPECT_EQ(prepared->name, "HistRR");
    render(*prepared);
    EXPECT_EQ(prepared->bins, view.bins);
    // Writing the text must not change the view, or two calls in a row would differ.
    EXPECT_EQ(view.Diff("a"), view.Diff("a"));
}

TEST(ReportViews, EcgViewFourChannelsInTwoColumnsWithSeparator) {
    TfrxEcgView view;
    view.EstaVacio = false;
    view.data.channelCount = 4;
    view.data.sampleCount = 2500;
    view.data.samples.assign(4, std::vector<std::int16_t>(2500, 0));
    view.data.channelNames = {"V1", "V2", "V3", "V4"};
    view.data.channelMin.assign(4, -1);
    view.data.channelMax.assign(4, 1);
    view.data.resolutionBits = 8;
    view.showTimeLabels = false;
    QImage image = render(view);
    // The separator runs down the middle (x + width / 2) in grey.
    EXPECT_EQ(image.pixelColor(10 + 150, 150), QColor(128, 128, 128));
    // The separator belongs to the grid: with the grid off, the same pixel is no longer grey.
    view.showGrid = false;
    image = render(view);
    EXPECT_NE(image.pixelColor(10 + 150, 150), QColor(128, 128, 128));
}

}  // namespace
}  // namespace report

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxSignalView.h"
#include "report/ViewRegistry.h"
#include "tests/support/MemorySignal.h"

namespace report {
namespace {

// A square wave of period 0.2 s at 250 Hz whose mean over whole periods is
// 0, so a window and its recorded part draw their traces at one height.
std::unique_ptr<MemorySignal> squareWave(int seconds) {
    std::vector<int> samples(static_cast<std::size_t>(seconds) * 250);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i % 50 < 25 ? 40 : -40;
    auto signal = std::make_unique<MemorySignal>(250, std::vector<std::vector<int>>{samples});
    return signal;
}

// The view at (10, 10) units, 300 x 200, at one pixel per unit.
QImage renderStripEnd(TfrxCustomGraphicView& view) {
    view.absLeft = view.left = 10;
    view.absTop = view.top = 10;
    view.width = 300;
    view.height = 200;
    QImage image(320, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.draw(ReportDrawContext{painter, 1, 1, 0, 0, false});
    return image;
}

// Each view as its setters fill it, marked as holding its data (as a
// prepared copy is once it has read its text).
std::unique_ptr<TfrxCustomGraphicView> eventStrip(TSignal& signal) {
    auto view = std::make_unique<TfrxSignalView>();
    view->EstaVacio = false;
    view->setViewTime(10);
    view->setStartTime(34);
    view->setSignalStart(45000.25);
    view->setSignal(signal, nullptr, nullptr);
    return view;
}

std::unique_ptr<TfrxCustomGraphicView> referenceStrip(TSignal& signal) {
    auto view = std::make_unique<TfrxEcgView>();
    view->EstaVacio = false;
    view->setViewTime(10);
    view->setStartTime(34);
    view->oneColumn = true;
    view->showGrid = false;
    const bool channels[4] = {true, false, false, false};
    view->setSignal(signal, nullptr, nullptr, channels);
    return view;
}

std::unique_ptr<TfrxCustomGraphicView> fullDisclosure(TSignal& signal) {
    auto view = std::make_unique<TfrxFullDisclosureView>();
    view->EstaVacio = false;
    view->setStartTime(20);
    view->setLineLength(10);
    view->setLineCount(3);
    view->setSignalStart(45000.25);
    const bool channels[4] = {true, false, false, false};
    view->setSignal(signal, channels);
    return view;
}

// The same view with no recorded sample: grid, labels, pulse, no trace (a
// full-disclosure page: no line at all).
void holdNothing(TfrxCustomGraphicView& view) {
    if (auto* strip = dynamic_cast<TfrxStripView*>(&view)) strip->data.recorded = {0, 0};
    if (auto* page = dynamic_cast<TfrxFullDisclosureView*>(&view)) page->recorded = {0, 0};
}

QImage part(const QImage& image, const QRect& r) { return image.copy(r); }

// The event strip and the reference strip of 34 s to 44 s of a 40-s
// recording, and a full-disclosure page of three 10-s lines from 20 s of a
// 45-s one: the trace stops at the last sample's column (sample 1499 of 2500
// over 300 pixels: x 10 + 179; the page's line 2: column 149 of its
// envelope). After it the picture is the one without any trace; before it,
// the one of a longer recording. A prepared copy, which carries only the data
// text and where the recording ends, draws the same.
TEST(StripViewsEnd, TheTraceStopsAtTheRecordingsEnd) {
    registerReportViews();
    auto recording = squareWave(40);
    auto pageRecording = squareWave(45);
    auto longer = squareWave(60);
    struct Case {
        std::function<std::unique_ptr<TfrxCustomGraphicView>(TSignal&)> make;
        TSignal* signal;
        QRect after, before;  // pixels past the end, and up to it
        QRect same;           // pixels that a longer recording draws alike
    };
    const Case cases[] = {
        {eventStrip, recording.get(), QRect(190, 10, 110, 200), QRect(10, 10, 176, 200),
         QRect(10, 10, 176, 200)},
        {referenceStrip, recording.get(), QRect(190, 10, 110, 200), QRect(12, 10, 174, 200),
         QRect(10, 10, 176, 200)},
        {fullDisclosure, pageRecording.get(), QRect(160, 143, 150, 67), QRect(10, 143, 146, 67),
         QRect(10, 10, 300, 133)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto view = c.make(*c.signal);
        auto copy = view->preparedCopy();
        const QImage cut = renderStripEnd(*dynamic_cast<TfrxCustomGraphicView*>(copy.get()));
        EXPECT_EQ(cut, renderStripEnd(*view)) << i;
        holdNothing(*view);
        const QImage traceless = renderStripEnd(*view);
        const QImage whole = renderStripEnd(*c.make(*longer));
        EXPECT_EQ(part(cut, c.after), part(traceless, c.after)) << i;
        EXPECT_NE(part(whole, c.after), part(traceless, c.after)) << i;
        EXPECT_NE(part(cut, c.before), part(traceless, c.before)) << i;
        EXPECT_EQ(part(cut, c.same), part(whole, c.same)) << i;
    }
}

bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// A page of four 10-s lines from 20 s, 50 pixels each: a line that starts
// before the recording's last sample is drawn, label and trace; from the
// first line that starts at or after the end on, nothing is, on the view
// and on its prepared copy alike.
TEST(StripViewsEnd, TheFullDisclosurePageEndsWithTheRecording) {
    registerReportViews();
    for (const auto& [seconds, drawnLines] :
         std::vector<std::pair<int, int>>{{45, 3}, {50, 3}, {51, 4}, {60, 4}}) {
        auto recording = squareWave(seconds);
        auto view = std::make_unique<TfrxFullDisclosureView>();
        view->EstaVacio = false;
        view->setStartTime(20);
        view->setLineLength(10);
        view->setLineCount(4);
        view->setSignalStart(45000.25);
        const bool channels[4] = {true, false, false, false};
        view->setSignal(*recording, channels);
        auto copy = view->preparedCopy();
        for (const QImage& image :
             {renderStripEnd(*view),
              renderStripEnd(*dynamic_cast<TfrxCustomGraphicView*>(copy.get()))}) {
            for (int line = 0; line < 4; ++line) {
                const QRect row(10, 10 + line * 50, 300, 50);
                EXPECT_EQ(blank(part(image, row)), line >= drawnLines) << seconds << " " << line;
            }
        }
    }
}

// A strip read back from its data text alone (an older prepared report)
// does not know where the recording ended: it draws its whole window, as
// before.
TEST(StripViewsEnd, AStripReadFromItsTextAloneDrawsItsWholeWindow) {
    registerReportViews();
    auto recording = squareWave(40);
    auto view = eventStrip(*recording);
    auto fresh = ViewRegistry::create(TfrxSignalView::kClassName);
    auto* copy = dynamic_cast<TfrxSignalView*>(fresh.get());
    ASSERT_NE(copy, nullptr);
    view->Diff("");
    copy->Persistidor = view->Persistidor;
    renderStripEnd(*copy);
    EXPECT_EQ(copy->data.sampleCount, 2500);
    EXPECT_EQ(copy->data.recorded.window(0, 2500).to, 2500);
    EXPECT_EQ(dynamic_cast<TfrxSignalView&>(*view).data.recorded.to, 1500);
}

}  // namespace
}  // namespace report

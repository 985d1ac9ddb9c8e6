/*
 * Loads a window of a signal and draws it as a strip with one row per channel. Sample data, beats
 * and window come from the base class; loading uses the start and view time as they stand, so both
 * have to be set first. Drawing runs in layers from the ground and grid up to the beat marks, and
 * the layers share the canvas's pen, brush and font. Horizontal positions come from the ratio of
 * the rectangle's width to viewTime, which is why the parts that divide by viewTime check it
 * first.
 */
#include "report/TfrxSignalView.h"

#include <cmath>

#include "components/LabelText.h"
#include "model/TSignal.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/QtText.h"
#include "report/StripDrawing.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

namespace {

const QColor kSignalGrey(128, 128, 128);

}  // namespace

std::unique_ptr<ReportObject> TfrxSignalView::clone() const {
    return std::make_unique<TfrxSignalView>(*this);
}

// The factor is applied once, here, so widthUnit must be set before the call: 10 with a widthUnit
// of 2 stores 20, and a later change of widthUnit does not rescale it.
void TfrxSignalView::setViewTime(double value) {
    if (value >= 0.1) viewTime = value * widthUnit;
}

// Takes at most the first four channels: a signal with twelve gives rows for channels 0 to 3.
void TfrxSignalView::setSignal(TSignal& signal, const TBeatList* beats,
                               const TBeatClassification* classes) {
    std::vector<int> channels;
    for (int i = 0; i < signal.getChannelCount() && i < 4; ++i) channels.push_back(i);
    loadSignal(signal, beats, classes, static_cast<int>(channels.size()), channels);
}

void TfrxSignalView::loadSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification*,
                                int count, const std::vector<int>& channels) {
    // A count beyond the list is cut to its length: 6 with three listed channels loads three.
    std::vector<int> listed(channels.begin(),
                            channels.begin() + std::clamp<std::size_t>(count, 0, channels.size()));
    data.load(signal, beats, listed, startTime, viewTime);
}

// Replacing the marker keeps the spike out of the curve: between neighbours 100 and 104 it is
// drawn as 102. The first and last samples lack a neighbour and are returned as stored.
int TfrxSignalView::drawnSample(int channel, int j) const {
    const auto& s = data.samples[channel];
    if (s[j] == data.pacemakerMarker && j > 0 && j + 1 < data.sampleCount)
        return (s[j - 1] + s[j + 1]) >> 1;
    return s[j];
}

bool TfrxSignalView::anyMarkerAt(int j) const {
    for (const auto& channel : data.samples)
        if (channel[j] == data.pacemakerMarker) return true;
    return false;
}

// The fill must come first, as it covers the whole rectangle, and the grid before the traces, so
// that the curves stay on top.
void TfrxSignalView::drawData(GdiCanvas& canvas, const QRect& r) {
    canvas.fillRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), Qt::white);
    drawGrid(canvas, r);
    drawTraces(canvas, r);
    drawPacemakerMarks(canvas, r);
    drawTimeLabels(canvas, r);
    drawNames(canvas, r);
    drawBeats(canvas, r);
}

void TfrxSignalView::drawGrid(GdiCanvas& canvas, const QRect& r) const {
    if (viewTime == 0) return;
    // G is the grid spacing in pixels: a width of 1000, a viewTime of 10 and a widthUnit of 1 give
    // 20. The line width w stands for 0.1 mm at the view's printed width.
    double G = r.width() / viewTime * widthUnit * 0.2;
    int w = ViewMath::trunc(r.width() * 0.1 / widthMM);
    StripDrawing::grid(canvas, r, G, w, Qt::black);
}

void TfrxSignalView::drawTraces(GdiCanvas& canvas, const QRect& r) const {
    if (viewTime == 0 || data.channelCount <= 0 || data.sampleCount <= 0) return;
    canvas.setPen(Qt::black, std::max(ViewMath::trunc(r.width() * 0.2 / widthMM), 1));
    double P5 = 0.2 * (r.width() / viewTime * widthUnit);
    int V = ViewMath::trunc(2 * P5);
    int H = r.height() / data.channelCount;
    // D is pixels per sample and C the pulse width in pixels, so C / D is the pulse in samples:
    // 2000 samples on 1000 pixels with C = 20 give 40.
    double D = static_cast<double>(r.width()) / data.sampleCount;
    double C = P5 / widthUnit;
    int bits = ViewMath::shiftOf(data.resolutionBits);
    // The first baseline is the middle of the top row, moved down by baselineOffset tenths of V;
    // each further channel lies H lower.
    int b = ViewMath::trunc(V * 0.1 * baselineOffset + H / 2);
    for (int i = 0; i < data.channelCount; ++i, b += H) {
        // g is a fixed-point factor with 8 fraction bits, removed by the >> 8 below. A range of 20
        // with heightUnit 1 gives 5120; a sample 100 above the mean becomes 2000, and with V = 40
        // and bits = 12 it rises 19 pixels. The products are formed in 64 bits before being
        // narrowed.
        int g = ViewMath::trunc((data.channelMax[i] - data.channelMin[i]) * 256 / heightUnit);
        int m = data.mean(i);
        auto v = [&](int j) {
            std::int32_t a = ViewMath::wrap32(std::int64_t{drawnSample(i, j) - m} * g) >> 8;
            return ViewMath::wrap32((std::int64_t{V} * a) >> bits);
        };
        const int j = drawTrace(canvas, 0, C / D, [&](int k) {
            return QPoint(r.x() + ViewMath::trunc(k * D), r.y() + b - v(k));
        });
        // The pulse spans half above and half below the baseline. With P5 = 20 and heightUnit 1 it
        // is 40 pixels high, the height the trace gives to one unit of the channel's range.
        int half = ViewMath::trunc(P5 / heightUnit);
        StripDrawing::calibration(canvas, r.x(), j * D, D, C, r.y() + b + half, r.y() + b - half);
    }
}

void TfrxSignalView::drawPacemakerMarks(GdiCanvas& canvas, const QRect& r) const {
    if (viewTime == 0 || data.channelCount <= 0 || data.sampleCount <= 0) return;
    canvas.setPen(kSignalGrey, std::max(ViewMath::trunc(r.width() * 0.5 / widthMM), 1));
    int V = ViewMath::trunc(2 * 0.2 * (r.width() / viewTime));
    int H = r.height() / data.channelCount;
    int bits = ViewMath::shiftOf(data.resolutionBits);
    std::vector<int> level(static_cast<std::size_t>(data.channelCount));
    int b = ViewMath::trunc(V * 0.1 * baselineOffset + H / 2);
    for (int c = 0; c < data.channelCount; ++c, b += H) {
        int g = ViewMath::trunc((data.channelMax[c] - data.channelMin[c]) * 256 / heightUnit);
        std::int32_t a = ViewMath::wrap32(std::int64_t{data.mean(c)} * g) >> 8;
        level[c] = b - ViewMath::wrap32((std::int64_t{V} * a) >> bits);
    }
    for (int k = 0; k < data.sampleCount; ++k) {
        // A marker in a single channel is enough to draw the mark in every row.
        if (!anyMarkerAt(k)) continue;
        // The 64-bit product keeps long strips from overflowing: sample 500 of 2000 on 1000 pixels
        // lands at 250.
        int xk = static_cast<int>(std::int64_t{k} * r.width() / data.sampleCount);
        for (int lv : level)
            canvas.line(r.x() + xk, r.y() + lv - (V >> 1), r.x() + xk, r.y() + lv + (V >> 1));
    }
}

void TfrxSignalView::drawTimeLabels(GdiCanvas& canvas, const QRect& r) const {
    if (!(viewTime > 0) || r.width() <= 0) return;
    // Converts the label space to seconds: 60 pixels at 10 s on 1000 pixels are 0.6 s. Each label
    // is then centred on its second.
    drawClockLabels(canvas, r, labelSpace(canvas) * viewTime / r.width(),
                    [&](long long t, double t0, int tw, int th) {
                        int px = ViewMath::trunc(r.width() * (t - t0) / viewTime);
                        canvas.textOut(r.x() + px - tw / 2, r.y() + r.height() - th - 5,
                                       qtText::toQString(clockText(t)));
                    });
}

void TfrxSignalView::drawNames(GdiCanvas& canvas, const QRect& r) const {
    if (viewTime == 0 || data.channelCount <= 0) return;
    setFontStyle(canvas, true, kSignalGrey);
    int K = ViewMath::trunc(2 * 0.2 * r.width() / viewTime);
    int H = r.height() / data.channelCount;
    int row = ViewMath::trunc(K * 0.1 * baselineOffset);
    // The row advances in the loop header, so an empty name still keeps its place.
    for (int i = 0; i < data.channelCount; ++i, row += H)
        if (!data.channelNames[i].empty())
            canvas.textOut(r.x() + K / 3, r.y() + K / 2 + row,
                           qtText::toQString(data.channelNames[i]));
}

// The spacing tested for gridLinesDrawn repeats drawGrid's G, so the two must change together. The
// mark is a triangle with its tip down, and the RR text stands to its left, leaving 2 pixels.
void TfrxSignalView::drawBeats(GdiCanvas& canvas, const QRect& r) const {
    setFontStyle(canvas, false, Qt::black);
    int tw = canvas.textWidth("0.00");
    int ew = canvas.textWidth("0") / 2, eh = canvas.textHeight("0") / 2;
    int top = r.y() + 2;
    // The grid leaves the brush clear when it drew lines: the marks are outlines then.
    bool gridLinesDrawn = viewTime != 0 && r.width() / viewTime * widthUnit * 0.2 >= 10;
    for (const StripData::Beat& beat : data.beats) {
        // Only the marks need a positive viewTime; the mean rate below is written regardless.
        if (!(viewTime > 0)) continue;
        int d = ViewMath::trunc((beat.time - startTime) * r.width() / viewTime);
        if (d < 0 || d >= r.width()) continue;
        QColor colour = beat.rr > 0 ? QColor(Qt::black) : kSignalGrey;
        canvas.setPen(colour, 1);
        canvas.setBrush(colour, gridLinesDrawn ? Qt::NoBrush : Qt::SolidPattern);
        canvas.polygon(std::vector<QPoint>{QPoint(r.x() + d - ew, top), QPoint(r.x() + d, top + eh),
                                           QPoint(r.x() + d + ew, top)});
        if (beat.rr > 0)
            canvas.textOut(r.x() + d - tw - 2, top + eh,
                           qtText::toQString(platform::formatFloat("0.00", beat.rr)));
    }
    std::string rate = data.meanRateText(true);
    if (rate.empty()) return;
    setFontStyle(canvas, true, Qt::black);
    canvas.textOut(r.x() + r.width() - 20 * ew, top + 3 * eh, qtText::toQString(rate));
}

// widthUnit is not among the fields written, so a view read back keeps the one it has.
std::string TfrxSignalView::writeData() const {
    DataTextWriter out;
    writeStrip(out);
    return out.text();
}

void TfrxSignalView::readData() {
    DataTextReader in(Persistidor);
    readStrip(in);
}

}  // namespace report

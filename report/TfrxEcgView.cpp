/*
 * Paints chosen signal channels as a strip in one or two columns and saves the strip with its
 * display flags as text. setSignal turns channel flags into an index list and hands it to the
 * shared strip loader. At draw time drawData lays down the grid, settles the column count, then
 * puts traces, time labels, names and mean rate on top. That count is shared state: rows, traces,
 * labels and names depend on it, so it has to be set before they run.
 */
#include "report/TfrxEcgView.h"

#include <algorithm>

#include "components/LabelText.h"
#include "model/TSignal.h"
#include "platform/qtcore/QtText.h"
#include "report/StripDrawing.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

namespace {

const QColor kEcgGridGrey(128, 128, 128);

}  // namespace

std::unique_ptr<ReportObject> TfrxEcgView::clone() const {
    return std::make_unique<TfrxEcgView>(*this);
}

void TfrxEcgView::setViewTime(double value) {
    // NaN fails this comparison too and leaves the old span in place.
    if (value >= 0.1) viewTime = value;
}

void TfrxEcgView::setSignal(TSignal& signal, const TBeatList* beats,
                            const TBeatClassification* classes, const bool channelFlags[4]) {
    std::vector<int> channels;
    // Stops at four because channelFlags holds four entries, however many channels the signal has.
    for (int i = 0; i < signal.getChannelCount() && i < 4; ++i)
        if (channelFlags[i]) channels.push_back(i);
    loadSignal(signal, beats, classes, static_cast<int>(channels.size()), channels);
}

void TfrxEcgView::loadSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification*,
                             int count, const std::vector<int>& channels) {
    loadStrip(signal, beats, count, channels);
}

void TfrxEcgView::drawData(GdiCanvas& canvas, const QRect& r) {
    drawGrid(canvas, r);
    // Until this is set columns is 0 and rows() returns 0, which makes traces and names return
    // early. Four channels give 2 rows in two columns and 4 rows in one.
    columns = oneColumn ? 1 : 2;
    drawTraces(canvas, r);
    drawTimeLabels(canvas, r);
    drawNames(canvas, r);
    drawHeartRate(canvas, r);
}

void TfrxEcgView::drawGrid(GdiCanvas& canvas, const QRect& r) const {
    if (!showGrid || viewTime == 0) return;
    // Pixels for 0.2 s when viewTime fills half the width: 1000 px and 5 s give 20.
    double G = r.width() * 0.5 / viewTime * 0.2;
    int w = ViewMath::trunc(r.width() * 0.1 / widthMM);
    StripDrawing::grid(canvas, r, G, w, kEcgGridGrey);
    // The divider between the halves is twice a grid line and at least 2 pixels wide, even where w
    // truncates to 0.
    canvas.setPen(kEcgGridGrey, 2 * std::max(w, 1), Qt::SolidLine);
    if (!oneColumn)
        canvas.line(r.x() + r.width() / 2, r.y(), r.x() + r.width() / 2, r.y() + r.height());
}

void TfrxEcgView::drawTraces(GdiCanvas& canvas, const QRect& r) const {
    int R = rows();
    // The trace starts at sample 10, so a strip of ten samples or fewer has nothing to draw. The
    // test on R also protects the division and remainder below.
    if (viewTime == 0 || R <= 0 || data.sampleCount <= 10) return;
    canvas.setPen(Qt::black, std::max(ViewMath::trunc(r.width() * 0.2 / widthMM), 1));
    double P5 = 0.2 * (r.width() / viewTime);
    int V = ViewMath::trunc(2 * P5);
    int H = r.height() / R, W = r.width() / columns;
    double D = static_cast<double>(r.width()) / columns / data.sampleCount;
    // Pixels kept free for the calibration pulse, half of P5. drawTrace gets it as C / D, which is
    // the same width counted in samples.
    double C = showCalibrator ? 0.5 * P5 : 0;
    int bits = ViewMath::shiftOf(data.resolutionBits);
    for (int i = 0; i < data.channelCount; ++i) {
        // The gain carries 8 fraction bits, which the >> 8 in v takes out again.
        int g = ViewMath::trunc((data.channelMax[i] - data.channelMin[i]) * 256 / heightUnit);
        // Channels fill a column from top to bottom before the next one starts: with R = 2,
        // channel 2 lands in row 0 of the second column.
        int yb = ViewMath::trunc(V * 0.1 * baselineOffset + H / 2 + (i % R) * H);
        int m = data.mean(i);
        double xc = (i / R) * W;
        auto v = [&](int j) {
            // The product is formed in 64 bits, where it cannot overflow, and only then brought to
            // 32 bits for the shift.
            std::int32_t a = ViewMath::wrap32(std::int64_t{data.samples[i][j] - m} * g) >> 8;
            return ViewMath::wrap32((std::int64_t{a} * V) >> bits) / columns;
        };
        // The first ten samples are not drawn.
        const int j = drawTrace(canvas, 10, C / D, [&](int k) {
            return QPoint(r.x() + ViewMath::trunc(xc + k * D), r.y() + yb - v(k));
        });
        int half = ViewMath::trunc(P5 / heightUnit);
        // The pulse begins at the sample index drawTrace returned and reaches half above and half
        // below the channel's baseline.
        StripDrawing::calibration(canvas, r.x(), xc + j * D, D, C, r.y() + yb + half,
                                  r.y() + yb - half);
    }
}

// Laid out for two half-width columns whatever the number of columns.
void TfrxEcgView::drawTimeLabels(GdiCanvas& canvas, const QRect& r) const {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // spans.
    if (!showTimeLabels || !(viewTime > 0) || r.width() <= 0) return;
    double s = labelSpace(canvas) * viewTime / r.width() / columns;
    drawClockLabels(canvas, r, s, [&](long long t, double t0, int tw, int th) {
        int px = ViewMath::trunc(r.width() * 0.5 * (t - t0) / viewTime) - tw / 2;
        // px is the left edge of a label centred on its time. A label may hang up to 20 pixels out
        // on the left; the same text then goes into both halves at the same offset.
        if (px < -20) return;
        const QString text = qtText::toQString(clockText(t));
        canvas.textOut(r.x() + px, r.y() + r.height() - th - 5, text);
        canvas.textOut(r.x() + r.width() / 2 + px, r.y() + r.height() - th - 5, text);
    });
}

void TfrxEcgView::drawNames(GdiCanvas& canvas, const QRect& r) const {
    int R = rows();
    if (viewTime == 0 || R <= 0) return;
    setFontStyle(canvas, true, Qt::black);
    int K = ViewMath::trunc(columns * 0.2 * (r.width() / viewTime));
    int H = r.height() / R, W = r.width() / columns;
    for (int i = 0; i < data.channelCount; ++i) {
        if (data.channelNames[i].empty()) continue;
        // Row, column and baselineOffset are combined as in drawTraces, so a change to the layout
        // there must be repeated here or names part from their traces.
        canvas.textOut(ViewMath::trunc(r.x() + (i / R) * W + K / 6),
                       r.y() + K / 12 + ViewMath::trunc(K * 0.1 * baselineOffset + (i % R) * H),
                       qtText::toQString(data.channelNames[i]));
    }
}

void TfrxEcgView::drawHeartRate(GdiCanvas& canvas, const QRect& r) const {
    setFontStyle(canvas, false, Qt::black);
    // Measured before the font style changes for drawing. Fourteen half digits leave room for
    // seven digits at the right edge.
    int ew = canvas.textWidth("0") / 2, eh = canvas.textHeight("0") / 2;
    std::string rate = data.meanRateText(false);
    if (rate.empty()) return;
    setFontStyle(canvas, true, Qt::black);
    canvas.textOut(r.x() + r.width() - 14 * ew, r.y() + eh, qtText::toQString(rate));
}

std::string TfrxEcgView::writeData() const {
    DataTextWriter out;
    writeStrip(out);
    for (bool b : {oneColumn, showTimeLabels, showGrid, showCalibrator, reservedFlag})
        out.writeBool(b);
    return out.text();
}

void TfrxEcgView::readData() {
    DataTextReader in(Persistidor);
    // If the strip part cannot be read, the flags keep their present values.
    if (!readStrip(in)) return;
    // The order must match the list in writeData, since the values carry no names.
    for (bool* b : {&oneColumn, &showTimeLabels, &showGrid, &showCalibrator, &reservedFlag})
        in.readBool(*b);
}

}  // namespace report

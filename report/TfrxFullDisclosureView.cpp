/*
 * Lays a long stretch of signal out as a page of lines and draws it either sample to sample or as
 * one min/max stroke per pixel column. setSignal copies the samples using startTime, lineLength
 * and lineCount as they stand, so these are set before it, and notes which samples the recording
 * really holds. drawData paints background and labels, then has geometry work out the scales that
 * the trace modes and the pacemaker marks share. The data text leaves out the recorded span, so
 * carryInto hands it to a copy.
 */
#include "report/TfrxFullDisclosureView.h"

#include <algorithm>
#include <cmath>

#include "components/BulkEnvelope.h"
#include "components/LabelText.h"
#include "components/StrokeBatch.h"
#include "components/TraceWalk.h"
#include "model/TSignal.h"
#include "platform/qtcore/QtText.h"
#include "report/StripData.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

std::unique_ptr<ReportObject> TfrxFullDisclosureView::clone() const {
    return std::make_unique<TfrxFullDisclosureView>(*this);
}

void TfrxFullDisclosureView::setLineLength(double value) {
    if (value >= 10) lineLength = value;
}

void TfrxFullDisclosureView::setLineCount(int value) {
    if (value >= 1) lineCount = value;
}

void TfrxFullDisclosureView::setSignal(TSignal& signal, const bool channelFlags[4]) {
    samples.clear();
    std::vector<int> channels;
    for (int i = 0; i < signal.getChannelCount() && i < 4; ++i)
        if (channelFlags[i]) channels.push_back(i);
    channelCount = static_cast<int>(channels.size());
    // The default 40 lines of 30 s ask for 1200 s, which is 240000 samples per channel at 200 per
    // second. A negative result is taken as no samples.
    sampleCount = std::max(0, signal.secondsToSamples(lineCount * lineLength));
    const int first = signal.secondsToSamples(startTime);
    samples = StripData::copySamples(signal, channels, first, sampleCount);
    // The page is requested at full size even if the recording is shorter; this span keeps traces
    // and labels from running past the real data.
    recorded = RecordedSpan::of(signal, first, sampleCount);
    sampleRate = signal.getSampleRate();
    resolutionBits = signal.getResolutionBits();
    pacemakerMarker = signal.getMarkerValue();
}

int TfrxFullDisclosureView::drawnSample(int channel, int j) const {
    const auto& s = samples[channel];
    // A marker would show as a spike in the trace, so the mean of its neighbours is drawn instead:
    // 10, marker, 21 gives 15. The first and last samples held lack a neighbour and are returned
    // as they are. The stored sample keeps the marker, which drawPacemakerMarks looks for.
    if (s[j] == pacemakerMarker && j > 0 && j + 1 < sampleCount) return (s[j - 1] + s[j + 1]) >> 1;
    return s[j];
}

int TfrxFullDisclosureView::drawnLineCount() const {
    const int perLine = lineCount > 0 ? sampleCount / lineCount : 0;
    // A page without samples still gets its full set of line labels.
    if (perLine <= 0) return lineCount;
    const long long end = recorded.window(0, sampleCount).to;
    // Rounds up so that a partly filled line counts: with 1000 samples per line and 2500 recorded,
    // 3 lines are drawn.
    return static_cast<int>(std::min<long long>(lineCount, (end + perLine - 1) / perLine));
}

bool TfrxFullDisclosureView::geometry(const QRect& r, Geometry& g) const {
    if (lineCount <= 0 || channelCount <= 0) return false;
    g.L = sampleCount / lineCount;
    g.Y = static_cast<double>(r.height()) / lineCount;
    g.h = ViewMath::trunc(g.Y / channelCount);
    // The gain has 8 fraction bits, matched by the 8 added to the shift. With h = 20, heightFactor
    // 2.5 and a shift of 18 for 10 bits, k is 12800 and a sample of 1024 becomes 50 pixels, which
    // is h times heightFactor.
    g.k = ViewMath::trunc(g.h * 256 * heightFactor);
    g.shift = ViewMath::shiftOf(resolutionBits + 8);
    // The drawing methods divide by L, so a false result has to stop them.
    return g.L > 0;
}

void TfrxFullDisclosureView::drawData(GdiCanvas& canvas, const QRect& r) {
    canvas.fillRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), Qt::white);
    drawLabels(canvas, r);
    Geometry g{};
    // Labels are already on the canvas here, so a page with no usable samples still shows them.
    if (!geometry(r, g)) return;
    canvas.setPen(Qt::black, 1);
    // A 30 s line at 200 samples per second has 6000 samples, so on a page 1000 px wide it is
    // drawn as an envelope. Equal counts also take the envelope.
    if (g.L < r.width())
        drawLineMode(canvas, r, g);
    else
        drawEnvelopeMode(canvas, r, g);
    drawPacemakerMarks(canvas, r, g);
}

void TfrxFullDisclosureView::drawLabels(GdiCanvas& canvas, const QRect& r) const {
    canvas.clearBrush();
    setFontStyle(canvas, true, QColor(192, 192, 192));
    // The date is shifted right by 1.3 clock texts to clear the first line's time label.
    // signalStart counts days, hence startTime / 86400; a start of 0 draws no date.
    if (signalStart > 0)
        canvas.textOut(r.x() + ViewMath::trunc(1.3 * canvas.textWidth("00:00:00")), r.y(),
                       qtText::toQString(dateText(signalStart + startTime / 86400)));
    if (lineCount <= 0) return;
    double Y = static_cast<double>(r.height()) / lineCount;
    const double t0 = secondsSinceMidnight(signalStart, startTime);
    // Rounds the first label up to a multiple of ten seconds: 43203 becomes 43212, then 43210, or
    // 12:00:10.
    long long s = (static_cast<long long>(ViewMath::trunc(std::floor(t0))) + 9) / 10 * 10;
    const int lines = drawnLineCount();
    // lineCount can come from a data text without an upper limit; the cap bounds the labels drawn.
    for (int i = 0; i < lines && i < 10000; ++i) {
        canvas.textOut(r.x() + 5, r.y() + ViewMath::trunc(i * Y), qtText::toQString(clockText(s)));
        s = static_cast<long long>(s + lineLength);
    }
}

// Line i runs from its first sample to the next line's first, over the
// recorded samples only. The last line ends at the last sample held: the
// point after it, the first sample of the next line, is not there on the
// page's last line.
void TfrxFullDisclosureView::drawLineMode(GdiCanvas& canvas, const QRect& r,
                                          const Geometry& g) const {
    double dx = static_cast<double>(r.width()) / g.L;
    const RecordedSpan held = recorded.window(0, sampleCount);
    for (int i = 0; i < lineCount; ++i) {
        const int start = i * g.L;
        const RecordedSpan points = held.window(start, g.L + 1);
        // The mean is taken over the line's own samples, without the joining point. If that point
        // is the only one recorded, the line is skipped, which also keeps the divisor below above
        // zero.
        const RecordedSpan line = points.window(0, g.L);
        if (line.empty()) continue;
        for (int c = 0; c < channelCount; ++c) {
            std::int64_t sum = 0;
            for (int j = start + line.from; j < start + line.to; ++j) sum += samples[c][j];
            // Subtracting a mean taken per line and channel centres the trace on its baseline,
            // whatever offset the signal has.
            int m = static_cast<int>(sum / (line.to - line.from));
            int base = r.y() + g.baseline(i, c);
            walkRecordedTrace(
                points, dx,
                [&](int x, int k) {
                    canvas.moveTo(r.x() + x, base - g.scaled(drawnSample(c, start + k) - m));
                },
                [&](int, int x, int k) {
                    canvas.lineTo(r.x() + x, base - g.scaled(drawnSample(c, start + k) - m));
                });
        }
    }
}

// The envelope is the display controls' (BulkEnvelope), the strokes theirs
// (StrokeBatch): a page holds millions of samples and thousands of columns.
void TfrxFullDisclosureView::drawEnvelopeMode(GdiCanvas& canvas, const QRect& r,
                                              const Geometry& g) const {
    const int w = r.width();
    if (w <= 0) return;
    // line has one slot more than the samples, so that the last sample has a value after it when
    // the envelope is built.
    std::vector<int> line(static_cast<std::size_t>(g.L) + 1), mins(static_cast<std::size_t>(w)),
        maxs(static_cast<std::size_t>(w));
    StrokeBatch strokes;
    const RecordedSpan held = recorded.window(0, sampleCount);
    for (int i = 0; i < lineCount; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            const std::int16_t* s = samples[c].data() + std::size_t(i) * g.L;
            std::copy(s, s + g.L, line.begin());
            // A marker ending the line has no sample after it here: it stays.
            line[static_cast<std::size_t>(g.L)] = line[static_cast<std::size_t>(g.L) - 1];
            // The samples to use go in as a span, and the span that comes back counts pixel
            // columns. Entries of mins and maxs outside it are not read.
            const RecordedSpan columns =
                BulkEnvelope::fromSamples(line.data(), g.L, w, pacemakerMarker, mins.data(),
                                          maxs.data(), held.window(std::int64_t{i} * g.L, g.L));
            if (columns.empty()) continue;
            std::int64_t sum = 0;
            // The centre here is the mean of the column midpoints, not of the samples as in
            // drawLineMode.
            for (int q = columns.from; q < columns.to; ++q) sum += (mins[q] + maxs[q]) >> 1;
            const int m = static_cast<int>(sum / (columns.to - columns.from));
            const int base = g.baseline(i, c);
            for (int q = columns.from; q < columns.to; ++q)
                strokes.add(r.x() + q, r.y() + base - g.scaled(std::int16_t(mins[q] - m)),
                            r.y() + base - g.scaled(std::int16_t(maxs[q] - m)), 0x000000);
        }
        // Flushed once per line, so the batch holds at most one stroke per column and channel.
        strokes.flush(canvas);
    }
}

void TfrxFullDisclosureView::drawPacemakerMarks(GdiCanvas& canvas, const QRect& r,
                                                const Geometry& g) const {
    canvas.setPen(QColor(128, 128, 128), 3);
    std::vector<int> means;
    for (int c = 0; c < channelCount; ++c) {
        std::int64_t sum = 0;
        for (int j = 0; j < g.L; ++j) sum += samples[c][j];
        means.push_back(static_cast<int>(sum / g.L));
    }
    const int lines = drawnLineCount();
    for (int i = 0; i < lines; ++i) {
        for (int j = i * g.L; j < (i + 1) * g.L; ++j) {
            bool marked = false;
            // A marker in one channel is enough: the mark is then drawn in the rows of all
            // channels.
            for (int c = 0; c < channelCount && !marked; ++c)
                marked = samples[c][j] == pacemakerMarker;
            if (!marked) continue;
            // Sample 3000 of 6000 falls on pixel 500 of 1000. The product needs 64 bits, since a
            // line may be two days long.
            int xj = static_cast<int>(std::int64_t{j - i * g.L} * r.width() / g.L);
            for (int c = 0; c < channelCount; ++c) {
                int level = g.baseline(i, c) - g.scaled(means[c]);
                // The mark reaches a quarter of the row height up and down: 5 pixels each way at h
                // = 20.
                canvas.line(r.x() + xj, r.y() + level - (g.h >> 2), r.x() + xj,
                            r.y() + level + (g.h >> 2));
            }
        }
    }
}

void TfrxFullDisclosureView::carryInto(TfrxCustomGraphicView& copy) const {
    // A copy of another type is left unchanged.
    if (auto* page = dynamic_cast<TfrxFullDisclosureView*>(&copy)) page->recorded = recorded;
}

std::string TfrxFullDisclosureView::writeData() const {
    DataTextWriter out;
    StripData::writeSamples(out, channelCount, sampleCount, samples);
    out.writeInt(sampleRate);
    out.writeInt(resolutionBits);
    out.writeInt(pacemakerMarker);
    out.writeDouble(startTime);
    out.writeDouble(lineLength);
    out.writeInt(lineCount);
    out.writeDouble(heightFactor);
    out.writeDouble(signalStart);
    return out.text();
}

void TfrxFullDisclosureView::readData() {
    DataTextReader in(Persistidor);
    // Without readable samples the settings are left as they were.
    if (!StripData::readSamples(in, channelCount, sampleCount, samples)) return;
    // The chain stops at the first value that fails, and those after it are not attempted.
    // Resolution bits are limited because they end up in a shift count. The order is that of
    // writeData.
    in.readInt(sampleRate) && in.readInt(resolutionBits, 0, StripData::kMaxResolutionBits) &&
        in.readInt(pacemakerMarker) && in.readDouble(startTime) &&
        in.readDouble(lineLength, 0, kMaxLineLength) && in.readInt(lineCount) &&
        in.readDouble(heightFactor) && in.readDouble(signalStart);
}

}  // namespace report

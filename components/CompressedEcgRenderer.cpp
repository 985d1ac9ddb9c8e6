/*
 * Paints a page of ECG lines, each holding the visible channels one above the other. draw puts the
 * parameters and the geometry from layout into a Page that lives for one call and is handed to the
 * drawing steps. buildColors fills its table of beat colours before either trace method reads it,
 * and section2graphic gives both that table and the selection box their pixel positions. Traces
 * run through BulkEnvelope and a stroke batch when samples are dense, or point by point when they
 * are sparse. Hatching and selection come before the traces; pacemaker ticks and labels come last.
 */
#include "components/CompressedEcgRenderer.h"

#include <algorithm>
#include <cmath>

#include "components/BeatWalk.h"
#include "components/BulkEnvelope.h"
#include "components/EcgDrawing.h"
#include "components/GdiCanvas.h"
#include "components/LabelText.h"
#include "components/StrokeBatch.h"
#include "components/TraceWalk.h"
#include "model/TBeatList.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

struct CompressedEcgRenderer::Page {
    const CompressedEcgParams& params;
    PageGeometry geometry;
    std::vector<int> colors;  // lineCount x width, -1 where no counted beat lies

    // The result -1 has two meanings, no table at all or no counted beat at this column, and the
    // trace methods test colors.empty() to tell them apart. line and x must lie on the page, as
    // nothing is checked here.
    int colorAt(int line, int x) const {
        if (colors.empty()) return -1;
        return colors[static_cast<std::size_t>(line) * geometry.width + x];
    }
    int gain(int c) const {
        return channelGain(geometry.slot, params.channelHeights[static_cast<std::size_t>(c)]);
    }
    // The extra 8 bits take back the factor 256 in channelGain. The clamp keeps the shift count
    // valid for a 64-bit value.
    int shift() const { return std::clamp(geometry.resolutionBits + 8, 0, 62); }
    // Larger values lie higher. With slot 40, height 2.0 and 10 resolution bits, gain is 20480 and
    // shift 18, so a value of 1024 moves the point 20480 * 1024 >> 18 = 80 pixels up.
    int y(int line, int c, long long value) const {
        return geometry.centre(line, c) - static_cast<int>((gain(c) * value) >> shift());
    }
    int sampleAt(int c, long long i) const {
        return params.signal->getSample(
            c, static_cast<int>(std::clamp<long long>(i, -1, 2147483647LL)));
    }
    // Not clamped: a time outside the line gives a column outside the page width. lineLength must
    // not be 0.
    int columnOf(double t, double lineStart) const {
        return truncToInt(geometry.width * (t - lineStart) / params.lineLength);
    }
};

// The factor 256 keeps a fraction of the height in an integer: slot 3 and height 0.5 give 384,
// where 3 * 0.5 alone would be cut to 1.
int CompressedEcgRenderer::channelGain(int slot, double channelHeight) {
    return truncToInt(slot * 256 * channelHeight);
}

PageGeometry CompressedEcgRenderer::layout(const CompressedEcgParams& p, QSize size) {
    PageGeometry g;
    g.width = size.width();
    g.height = size.height();
    g.lineCount = std::max(p.lineCount, 1);
    g.lineHeight = g.height / g.lineCount;
    if (p.signal == nullptr) return g;
    // Visible channels take consecutive bands, so showing only channels 0 and 2 gives them bands 0
    // and 1 and half the line each.
    for (int c = 0; c < std::min(p.signal->getChannelCount(), 4); ++c) {
        if (p.visibleChannels[static_cast<std::size_t>(c)])
            g.band[static_cast<std::size_t>(c)] = g.visibleCount++;
    }
    g.slot = g.visibleCount > 0 ? g.lineHeight / g.visibleCount : 0;
    g.samplesPerLine = p.signal->secondsToSamples(p.lineLength);
    g.firstSample = p.signal->secondsToSamples(p.startTime);
    g.resolutionBits = p.signal->getResolutionBits();
    return g;
}

CompressedEcgRenderer::Section CompressedEcgRenderer::section2graphic(const CompressedEcgParams& p,
                                                                      const PageGeometry& g,
                                                                      const TBeat& beat) {
    const double end = beat.time + beat.duration;
    if (end <= p.startTime || beat.time >= p.startTime + p.lineCount * p.lineLength ||
        p.lineLength <= 0)
        return {};
    const double e = (beat.time - p.startTime) * (1 / p.lineLength);
    const double f = (end - p.startTime) * (1 / p.lineLength);
    return {truncToInt(g.width * (e - std::floor(e))), truncToInt(e) * g.lineHeight,
            truncToInt(g.width * (f - std::floor(f))), (truncToInt(f) + 1) * g.lineHeight};
}

void CompressedEcgRenderer::draw(QPainter& painter, QRect target,
                                 const CompressedEcgParams& params) {
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        Page page{params, layout(params, target.size()), {}};
        canvas.fillRect(0, 0, target.width(), target.height(),
                        toQColor(params.color("Background")));
        // A page lower than its line count has no room for any line.
        if (page.geometry.lineHeight < 1 || page.geometry.width < 1) return;
        drawMissingBeats(page, canvas);
        drawSelection(page, canvas);
        if (params.signal != nullptr && page.geometry.visibleCount > 0 &&
            page.geometry.samplesPerLine > 0) {
            buildColors(page);
            // With fewer samples than columns BulkEnvelope returns no columns, so such lines are
            // drawn point by point.
            const bool compressed = page.geometry.samplesPerLine >= page.geometry.width;
            StrokeBatch strokes;
            for (int line = 0; line < page.geometry.lineCount; ++line) {
                for (int c = 0; c < 4; ++c) {
                    if (!page.geometry.drawsChannel(c)) continue;
                    if (compressed)
                        drawSignalCompressed(page, strokes, line, c);
                    else
                        drawSignalExpanded(page, canvas, line, c);
                    strokes.flush(canvas);
                }
            }
        }
        drawPacemaker(page, canvas);
        drawTimeLabels(page, canvas);
    });
}

void CompressedEcgRenderer::drawMissingBeats(Page& page, GdiCanvas& canvas) {
    const CompressedEcgParams& p = page.params;
    if (p.signal == nullptr || p.beatList == nullptr || p.lineLength == 0) return;
    const int h = page.geometry.lineHeight;
    for (int i = 0; i < page.geometry.lineCount; ++i) {
        const double ls = p.startTime + i * p.lineLength;
        TBeat b1, b2;
        if (!p.beatList->findFirstAfter(ls, b1)) continue;
        if (b1.getValue(TBeat::RR) <= 0)
            ecgdraw::hatch(canvas, 0, i * h, page.columnOf(b1.time, ls), (i + 1) * h);
        while (b1.time < ls + p.lineLength && p.beatList->nextCountedBeat(b1.id, b2)) {
            if (b2.getValue(TBeat::RR) <= 0) {
                ecgdraw::hatch(canvas, page.columnOf(b1.time + b1.duration, ls), i * h,
                               page.columnOf(b2.time, ls), (i + 1) * h);
            }
            b1 = b2;
        }
    }
}

void CompressedEcgRenderer::drawSelection(Page& page, GdiCanvas& canvas) {
    const CompressedEcgParams& p = page.params;
    TBeat beat;
    if (p.beatList == nullptr || p.selectedBeatId < 0 ||
        !p.beatList->getBeat(p.selectedBeatId, beat))
        return;
    const Section r = section2graphic(p, page.geometry, beat);
    const ecgdraw::SelectionStyle style{toQColor(p.color("SignalSelect")),
                                        toQColor(p.color("BackSelect")), p.focused, p.frameLight,
                                        p.frameDark};
    if (r.right >= r.left) {
        ecgdraw::selectionBox(canvas, r.left, r.top, r.right, r.bottom, beat.counted, style);
        return;
    }
    // A beat that crosses a line end is boxed on both lines.
    const int middle = (r.top + r.bottom) / 2;
    ecgdraw::selectionBox(canvas, r.left, r.top, page.geometry.width + 3, middle, beat.counted,
                          style);
    ecgdraw::selectionBox(canvas, -3, middle, r.right, r.bottom, beat.counted, style);
}

void CompressedEcgRenderer::buildColors(Page& page) {
    const CompressedEcgParams& p = page.params;
    // Without a beat list the table stays empty, and the traces use the Signal colour throughout.
    if (p.beatList == nullptr) return;
    const PageGeometry& g = page.geometry;
    page.colors.assign(static_cast<std::size_t>(g.lineCount) * g.width, -1);
    // Cuts a beat to the page, which one running past the last line needs, and leaves out column
    // `to`. Where beats overlap, the one visited later wins.
    auto paint = [&](int line, int from, int to, int color) {
        if (line < 0 || line >= g.lineCount) return;
        for (int x = std::max(from, 0); x < std::min(to, g.width); ++x) {
            page.colors[static_cast<std::size_t>(line) * g.width + x] = color;
        }
    };
    const int signalColor = p.color("Signal");
    visitBeats(*p.beatList, p.startTime, p.startTime + p.lineCount * p.lineLength,
               [&](const TBeat& beat) {
                   // Beats that are not counted leave -1 in place, so their columns are drawn like
                   // those without a beat.
                   if (!beat.counted) return;
                   const int color =
                       ecgdraw::beatColor(beat, p.beatClassification, p.colorCode, signalColor);
                   const Section r = section2graphic(p, g, beat);
                   if (g.lineHeight <= 0) return;
                   if (r.right >= r.left) {
                       paint(r.top / g.lineHeight, r.left, r.right, color);
                   } else {
                       paint(r.top / g.lineHeight, r.left, g.width, color);
                       paint((r.top + r.bottom) / 2 / g.lineHeight, 0, r.right, color);
                   }
               });
}

void CompressedEcgRenderer::drawSignalCompressed(Page& page, StrokeBatch& strokes, int line,
                                                 int c) {
    const PageGeometry& g = page.geometry;
    thread_local std::vector<int> mins, maxs;
    mins.assign(static_cast<std::size_t>(g.width), 0);
    maxs.assign(static_cast<std::size_t>(g.width), 0);
    const long long first = g.lineStart(line);
    if (first > 2147483647LL) return;
    const RecordedSpan held = BulkEnvelope::compute(
        *page.params.signal, c, static_cast<int>(first), g.samplesPerLine, g.width,
        page.params.signal->getMarkerValue(), mins.data(), maxs.data());
    if (held.empty()) return;
    // Centres the trace by taking off the mean of the column midpoints, so a constant offset in
    // the signal does not move it away from its band. Only columns with recorded samples count;
    // held is not empty here, so the division is defined.
    long long sum = 0;
    for (int x = held.from; x < held.to; ++x)
        sum += (mins[static_cast<std::size_t>(x)] + maxs[static_cast<std::size_t>(x)]) >> 1;
    const long long mean = sum / (held.to - held.from);
    const int weak = page.params.color("WeakSignal");
    const int signal = page.params.color("Signal");
    const int centre = g.centre(line, c);
    const long long gain = page.gain(c);
    const int shift = page.shift();
    auto y = [&](long long v) { return centre - static_cast<int>((gain * (v - mean)) >> shift); };
    for (int x = held.from; x < held.to; ++x) {
        const int tableColor = page.colorAt(line, x);
        const int color = page.colors.empty() ? signal : tableColor == -1 ? weak : tableColor;
        strokes.add(x, y(mins[static_cast<std::size_t>(x)]), y(maxs[static_cast<std::size_t>(x)]),
                    color);
    }
}

// The line's samples from the first recorded one to the last, the sample
// after the line ending it; a neighbour outside the recording takes the
// nearest recorded value.
void CompressedEcgRenderer::drawSignalExpanded(Page& page, GdiCanvas& canvas, int line, int c) {
    const PageGeometry& g = page.geometry;
    const int n = g.samplesPerLine;
    const long long first = g.lineStart(line);
    // s[k] is sample first - 1 + k; the points drawn are k = 1 .. n + 1.
    RecordedSpan held = RecordedSpan::of(*page.params.signal, first - 1, n + 2);
    if (held.empty()) return;
    std::vector<int> s(static_cast<std::size_t>(n) + 2);
    for (int k = 0; k < n + 2; ++k)
        s[static_cast<std::size_t>(k)] = page.sampleAt(c, first - 1 + held.nearest(k));
    // Point 0 is only a neighbour for value and is not drawn. meanEnd leaves out the sample after
    // the line, so the mean covers this line's own samples.
    held.from = std::max(held.from, 1);
    const int meanEnd = std::min(held.to, n + 1);
    if (held.from >= meanEnd) return;
    long long sum = 0;
    for (int k = held.from; k < meanEnd; ++k) sum += s[static_cast<std::size_t>(k)];
    const long long mean = sum / (meanEnd - held.from);
    const int marker = page.params.signal->getMarkerValue();
    auto value = [&](int k) {  // sample first + k - 1, a marker replaced by its neighbours' mean
        const int v = s[static_cast<std::size_t>(k)];
        if (v != marker) return v;
        // For the last point, k = n + 1, the following sample lies beyond s and is fetched on its
        // own. Neighbours 100 and 120 replace a marker by 110.
        const int next =
            k + 1 < n + 2 ? s[static_cast<std::size_t>(k) + 1] : page.sampleAt(c, first + k);
        return (s[static_cast<std::size_t>(k) - 1] + next) >> 1;
    };
    const int signal = page.params.color("Signal");
    canvas.setPenColor(toQColor(signal));
    // Point k lies k - 1 steps from the line's start.
    walkRecordedTrace(
        RecordedSpan{held.from - 1, held.to - 1}, static_cast<double>(g.width) / n,
        [&](int x, int k) { canvas.moveTo(x, page.y(line, c, value(k + 1) - mean)); },
        [&](int previous, int x, int k) {
            // A segment takes the colour at the column where it starts; the limit keeps the index
            // within this line's part of the table.
            const int tableColor = page.colorAt(line, std::min(previous, g.width - 1));
            canvas.setPenColor(toQColor(page.colors.empty() ? signal
                                        : tableColor == -1  ? 0xC0C0C0
                                                            : tableColor));
            canvas.lineTo(x, page.y(line, c, value(k + 1) - mean));
        });
}

void CompressedEcgRenderer::drawPacemaker(Page& page, GdiCanvas& canvas) {
    const CompressedEcgParams& p = page.params;
    const PageGeometry& g = page.geometry;
    if (p.signal == nullptr || g.visibleCount == 0 || p.pacemakerFinder == nullptr ||
        g.samplesPerLine <= 0)
        return;
    canvas.setPen(toQColor(0x000080), 2);
    for (int line = 0; line < g.lineCount; ++line) {
        const long long first = g.lineStart(line);
        const long long end = first + g.samplesPerLine;
        // readSamples and findMarker are given int positions, so drawing ends at the first line
        // whose end no longer fits.
        if (end > 2147483647LL) return;
        std::array<long long, 4> mean{};
        for (int c = 0; c < 4; ++c) {
            if (!g.drawsChannel(c)) continue;
            thread_local std::vector<double> values;
            values.resize(static_cast<std::size_t>(g.samplesPerLine));
            p.signal->readSamples(c, static_cast<int>(first), g.samplesPerLine, values.data());
            for (double v : values) mean[c] += static_cast<long long>(v);
            mean[c] /= g.samplesPerLine;
        }
        // A result of 0 ends the loop. Each further search starts one past the marker just drawn,
        // which would otherwise be found again, and is skipped when that start reaches the line's
        // end.
        for (int m = p.pacemakerFinder->findMarker(static_cast<int>(first), static_cast<int>(end));
             m != 0;
             m = m + 1 < end ? p.pacemakerFinder->findMarker(m + 1, static_cast<int>(end)) : 0) {
            // The product is 64-bit because first is; 500 samples into a line of 2000 on a width
            // of 1000 gives column 250.
            const int x = static_cast<int>((m - first) * g.width / g.samplesPerLine);
            for (int c = 0; c < 4; ++c) {
                if (!g.drawsChannel(c)) continue;
                const int h = page.y(line, c, mean[c]);
                canvas.line(x, h - (g.slot >> 2), x, h + (g.slot >> 2));
            }
        }
    }
}

long long CompressedEcgRenderer::firstLabelSeconds(const CompressedEcgParams& p) {
    // Flooring drops the fraction first, so 40.3 s enters the rounding as 40.
    return roundUpToStep(
        static_cast<long long>(std::floor(secondsSinceMidnight(p.signalStart, p.startTime))), 10);
}

void CompressedEcgRenderer::drawTimeLabels(Page& page, GdiCanvas& canvas) {
    const CompressedEcgParams& p = page.params;
    QFont font;
    font.setBold(true);
    canvas.setFont(font);
    canvas.setTextColor(toQColor(p.color("TimeLabel")));
    // A signalStart of 0 means that the date is unknown; the clock labels are drawn all the same.
    if (p.signalStart > 0) {
        // Date-times count in days, so startTime is divided by the 86400 seconds of a day. The
        // date stands to the right of the first clock label, which begins at 5.
        canvas.textOut(70, 0, qtText::toQString(dateText(p.signalStart + p.startTime / 86400)));
    }
    long long s = firstLabelSeconds(p);
    for (int i = 0; i < page.geometry.lineCount; ++i) {
        canvas.textOut(5, i * page.geometry.lineHeight, qtText::toQString(clockText(s)));
        s = static_cast<long long>(std::trunc(s + p.lineLength));
    }
}

/*
 * Draws what surrounds the traces, each step reading the frame's geometry and parameters and
 * putting its shapes straight on the canvas. Times become columns and samples become heights
 * through the frame, so marks line up with the trace. Two values in the frame tie the steps to an
 * order: marksDrawn, set with the traces, decides the background of the time labels, and
 * timeLabelTop, set by drawTimeLabels, limits the wave letters of drawAnnotation. Most steps
 * return early when the signal, the beat list or a drawn channel they need is absent.
 */
#include "components/LinearEcgOverlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "components/BeatWalk.h"
#include "components/EcgDrawing.h"
#include "components/GraphScales.h"
#include "components/LabelText.h"
#include "components/LinearEcgFrame.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

namespace {

constexpr int kPacemakerColor = 0x000080;
constexpr int kCaliperColor = 0xFF0000;

QFont labelFont(bool bold) {
    QFont font;
    font.setBold(bold);
    return font;
}

}  // namespace

void LinearEcgOverlays::drawMissingBeats(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    if (!frame.hasSignal() || p.beatList == nullptr) return;
    const int h = frame.geometry.height;
    TBeat b1;
    if (!p.beatList->findFirstAfter(p.startTime, b1)) return;
    // An RR of 0 or less means that the beat has no valid interval before it, so the stretch from
    // the left edge up to this beat is hatched.
    if (b1.getValue(TBeat::RR) <= 0) ecgdraw::hatch(canvas, 0, 0, frame.hatchX(b1.time), h);
    TBeat b2;
    // Walks pairs of neighbouring counted beats. The test is on the earlier beat, so a gap that
    // begins inside the strip and ends beyond its right edge is still hatched.
    while (b1.time < p.startTime + p.visibleTime && p.beatList->nextCountedBeat(b1.id, b2)) {
        if (b2.getValue(TBeat::RR) <= 0) {
            ecgdraw::hatch(canvas, frame.hatchX(b1.time + b1.duration), 0, frame.hatchX(b2.time),
                           h);
        }
        b1 = b2;
    }
}

void LinearEcgOverlays::drawHighlight(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    if (!frame.hasSignal() || p.visibleTime == 0.0 || p.highlightEnd <= p.highlightStart) return;
    const double a = std::max(p.highlightStart, p.startTime);
    const double e = std::min(p.highlightEnd, p.startTime + p.visibleTime);
    canvas.fillRect(frame.geometry.x(a), 0, frame.geometry.x(e), frame.geometry.height,
                    toQColor(p.color("Highlight")));
}

void LinearEcgOverlays::drawSelection(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    if (p.beatList == nullptr || p.selectedBeats.empty()) return;
    const ecgdraw::SelectionStyle style{toQColor(p.color("SignalSelect")),
                                        toQColor(p.color("BackSelect")), p.focused, p.frameLight,
                                        p.frameDark};
    for (int id : p.selectedBeats) {
        TBeat beat;
        // An id that the beat list no longer knows is passed over, and so is a beat that covers no
        // column of the strip.
        if (!p.beatList->getBeat(id, beat)) continue;
        const QRect r = frame.section2graphic(beat);
        if (r.width() <= 0) continue;
        ecgdraw::selectionBox(canvas, r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                              beat.counted, style);
    }
}

void LinearEcgOverlays::drawPacemaker(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    const strip::Geometry& g = frame.geometry;
    if (!frame.hasSignal() || g.visibleCount == 0 || p.pacemakerFinder == nullptr ||
        g.sampleCount <= 0) {
        return;
    }
    canvas.setPen(toQColor(kPacemakerColor), g.pxPerSecond > 150 ? 3 : 2);
    const int end = g.firstSample + g.sampleCount;
    // A result of 0 from findMarker ends the loop; otherwise the search goes on one sample after
    // the mark found.
    for (int m = p.pacemakerFinder->findMarker(g.firstSample, end); m != 0;
         m = p.pacemakerFinder->findMarker(m + 1, end)) {
        // The product is formed in 64 bits because offset times width can exceed an int. With 5000
        // samples on 1000 columns, a mark 500 samples in lands on column 100.
        const int x =
            static_cast<int>(static_cast<long long>(m - g.firstSample) * g.width / g.sampleCount);
        for (int c = 0; c < strip::kMaxChannels; ++c) {
            if (!g.drawsChannel(c)) continue;
            const int yc = strip::sampleY(g.base[c], g.gain[c], g.mean[c], 0, g.mvPixels, g.bits);
            canvas.line(x, yc - (g.mvPixels >> 1), x, yc + (g.mvPixels >> 1));
        }
        // A mark on the last sample leaves no range to search, so the loop stops before asking
        // again.
        if (m + 1 >= end) break;
    }
}

void LinearEcgOverlays::drawTimeLabels(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    const strip::Geometry& g = frame.geometry;
    canvas.setFont(labelFont(true));
    canvas.setTextColor(toQColor(p.color("TimeLabel")));
    canvas.setTextBackground(frame.marksDrawn ? toQColor(p.backgroundColor) : QColor());
    const int lw = canvas.textWidth("00:00:00");
    const int lh = canvas.textHeight("00:00:00");
    // Set ahead of the early return below, since the wave letters are tested against it even when
    // no time label is drawn.
    frame.timeLabelTop = g.height - lh - 5;
    // The date opens the row of the time labels (a line above, it ran into
    // the name of the lowest channel on a short strip); labels start after it.
    int firstFree = 0;
    if (p.signalStart > 0) {
        // startTime is in seconds and signalStart in days, hence the division. The date is that of
        // the strip's left edge, so it moves on when the view passes midnight.
        const double day = p.signalStart + p.startTime / 86400;
        const QString date = qtText::toQString(dateText(day));
        canvas.textOut(5, frame.timeLabelTop, date);
        firstFree = 5 + canvas.textWidth(date) + 10;
    }
    if (g.width <= 0 || p.visibleTime <= 0.0) return;
    // The spacing is a label's width plus 10 pixels, converted to seconds. With labels 60 wide on
    // 700 columns, 60 visible seconds give 6 and thus a step of 10, while 10 visible seconds give
    // 1.
    const int step = labelStep((lw + 10) * p.visibleTime / g.width);
    const double t0 = secondsSinceMidnight(p.signalStart, p.startTime);
    for (long long s : labelSeconds(t0, p.visibleTime, step)) {
        // The list starts at the whole second the strip begins in, so its first entry can lie
        // before t0: 10 with t0 at 10.4 gives a column left of the strip.
        const int x = truncToInt(g.width * (s - t0) / p.visibleTime);
        // Only whole labels: one centred too near an edge would be cut.
        if (!graph::labelFits(x - lw / 2, lw, firstFree, g.width)) continue;
        canvas.textOut(x - lw / 2, frame.timeLabelTop, qtText::toQString(clockText(s)));
    }
    canvas.setTextBackground(QColor());
}

void LinearEcgOverlays::drawNameLabels(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const strip::Geometry& g = frame.geometry;
    if (!frame.hasSignal() || g.visibleCount == 0) return;
    canvas.setFont(labelFont(true));
    canvas.setTextColor(toQColor(frame.params.color("NameLabel")));
    // A tenth of mvPixels is one unit of the offset, so 40 pixels and an offset of 5 move the
    // names down by 20.
    int y = truncToInt(g.mvPixels * 0.1 * frame.params.verticalOffset);
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!g.drawsChannel(c)) continue;
        const QString name = qtText::toQString(frame.params.signal->getChannel(c)->getName());
        if (!name.isEmpty()) canvas.textOut(5, y + 10, name);
        // The row advances even when the name is empty, which keeps the following names beside
        // their own traces.
        y += g.rowHeight;
    }
}

// The lead over the reference is limited to 0.5 s and scaled to f from 0 to 127; red is 2 * f in
// the low byte and green is 127 - f in the next. An RR of 0.6 against 0.85 gives f = 63, so red
// 126 and green 64.
int LinearEcgOverlays::prematurityColor(double rr, double referenceRR) {
    if (rr <= 0) return 0xC0C0C0;
    const double e = std::clamp(rr - referenceRR, -0.5, 0.0);
    const int f = truncToInt(-2 * e * 127);
    return 2 * f + ((127 - f) << 8);
}

void LinearEcgOverlays::drawAnnotation(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    if (!frame.hasSignal() || p.beatList == nullptr || frame.geometry.visibleCount == 0) return;
    canvas.setFont(labelFont(false));
    // Measured once on a sample text and handed to each beat, so that the RR values keep the same
    // distance from their triangles.
    const int textWidth = canvas.textWidth(" RR 0.00 ");
    visitBeats(*p.beatList, p.startTime, p.startTime + p.visibleTime, [&](const TBeat& beat) {
        if (beat.counted) drawBeatAnnotation(frame, canvas, beat, textWidth);
    });
}

void LinearEcgOverlays::drawBeatAnnotation(LinearEcgFrame& frame, GdiCanvas& canvas,
                                           const TBeat& beat, int rw) {
    const strip::Geometry& g = frame.geometry;
    const double rr = beat.getValue(TBeat::RR);
    const QColor color = toQColor(prematurityColor(rr, beat.getValue(TBeat::REFERENCE_RR)));
    const bool waves = g.pxPerSecond >= 150;
    // The triangle takes its place from channel 0 whichever channels are visible.
    const int x = g.x(beat.getChannelValue(0, TBeat::FIDUCIAL));
    if (x >= 0 && x < g.width) {
        canvas.setPen(color);
        canvas.setBrush(color);
        canvas.polygon({QPoint(x - 3, 2), QPoint(x, 10), QPoint(x + 3, 2)});
        if (waves) {
            canvas.setPen(color, 2);
            // The bar reaches back by the length of the RR interval and stops 2 pixels short of
            // the beat before: 0.8 s at 200 pixels per second starts 158 columns to the left.
            canvas.line(x - (truncToInt(rr * g.pxPerSecond) - 2), 6, x, 6);
            canvas.setTextColor(color);
            canvas.setTextBackground(toQColor(frame.params.backgroundColor));
            if (rr > 0) {
                canvas.textOut(x - rw - 5, 8,
                               qtText::toQString(platform::formatFloat(" RR 0.00 ", rr)));
            }
            canvas.setTextBackground(QColor());
        }
        canvas.clearBrush();
    }
    // Stands outside the test on x because a beat whose fiducial point is off the strip can still
    // have waves on it.
    if (waves) drawWaveDots(frame, canvas, beat);
}

void LinearEcgOverlays::drawWaveDots(LinearEcgFrame& frame, GdiCanvas& canvas, const TBeat& beat) {
    static constexpr std::array<const char*, 5> entries = {"PLabel", "QLabel", "RLabel", "SLabel",
                                                           "TLabel"};
    static constexpr std::array<const char*, 5> letters = {"P", "Q", "R", "S", "T"};
    const strip::Geometry& g = frame.geometry;
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!g.drawsChannel(c)) continue;
        for (int w = 0; w < 5; ++w) {
            // Adding w to P_WAVE requires the five wave constants to be consecutive and in the
            // order of the two arrays above.
            if (!beat.hasChannelValue(c, TBeat::P_WAVE + w)) continue;
            const double tw = beat.getChannelValue(c, TBeat::P_WAVE + w);
            const int xw = g.x(tw);
            if (xw < 0 || xw >= g.width) continue;
            // The height comes from the substituted sample, so a pacemaker marker under the dot
            // does not throw it off the trace.
            const int yw = frame.sampleY(c, frame.params.signal->secondsToSamples(tw));
            const QColor color = toQColor(frame.params.color(entries[static_cast<std::size_t>(w)]));
            canvas.setPen(color);
            canvas.setBrush(color);
            canvas.ellipse(xw - 2, yw - 2, xw + 3, yw + 3);
            // Near the time labels the dot's colour alone names the wave: a
            // letter would cover a label, and above its dot the trace.
            const char* letter = letters[static_cast<std::size_t>(w)];
            if (!waveLetterFits(yw, canvas.textHeight(letter), frame.timeLabelTop)) continue;
            canvas.setTextColor(color);
            canvas.setTextBackground(toQColor(frame.params.backgroundColor));
            canvas.textOut(xw - 2, yw + 15, letter);
        }
    }
    canvas.setTextBackground(QColor());
    canvas.clearBrush();
}

// With labels from 330 on and letters 13 high, a dot at 300 ends its letter at 328 and fits, while
// one at 303 would end at 331 and does not.
bool LinearEcgOverlays::waveLetterFits(int y, int height, int labelTop) {
    return y + 15 + height <= labelTop;
}

std::string LinearEcgOverlays::caliperText(double seconds, double millivolts, double millimetres,
                                           const LinearEcgParams& p) {
    return platform::formatNumber(seconds, 3) + " " + p.secondsLabel + " / " +
           platform::formatNumber(millivolts, 1) + " " + p.millivoltsLabel + " (" +
           platform::formatNumber(millimetres, 0) + " " + p.millimetersLabel + ")";
}

void LinearEcgOverlays::drawCaliper(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    const strip::Geometry& g = frame.geometry;
    const CaliperState& cal = p.caliper;
    if (!frame.hasSignal() || g.width < 1 || p.visibleTime <= 0 || !cal.active ||
        !g.drawsChannel(cal.channel)) {
        return;
    }
    // Either end may lie outside the strip; its column is then off the picture and its value is
    // fetched from the signal.
    const int x1 = g.x(p.signal->samplesToSeconds(cal.startSample));
    const int x2 = g.x(p.signal->samplesToSeconds(cal.endSample));
    const int y1 = frame.sampleY(cal.channel, cal.startSample);
    const int y2 = frame.sampleY(cal.channel, cal.endSample);
    canvas.clearBrush();
    canvas.setPen(toQColor(kCaliperColor), 1, Qt::DotLine);
    canvas.line(x1, y1, x2, y2);
    canvas.setPen(toQColor(kCaliperColor), 2);
    for (const QPoint end : {QPoint(x1, y1), QPoint(x2, y2)}) {
        canvas.line(end.x() - 7, end.y(), end.x() + 7, end.y());
        canvas.line(end.x(), end.y() - 7, end.x(), end.y() + 7);
    }
    const double dt = std::abs(p.signal->samplesToSeconds(cal.endSample - cal.startSample));
    // With both ends on the same sample the line and crosses stay, but there is nothing to
    // measure, so no text box follows.
    if (dt == 0) return;
    const int dv =
        frame.sample(cal.channel, cal.endSample) - frame.sample(cal.channel, cal.startSample);
    const double scale = p.signal->getChannel(cal.channel)->getScale();
    // heightUnit is 10 divided by the gain, so 10 / heightUnit gives back the millimetres per
    // millivolt: at 0.5 a difference of 1.5 mV reads as 30 mm.
    const double mm = p.heightUnit != 0.0 ? std::abs(10 / p.heightUnit * scale * dv) : 0.0;
    const QString text = qtText::toQString(caliperText(dt, std::abs(dv * scale), mm, p));
    canvas.setFont(labelFont(false));
    canvas.setTextColor(Qt::black);
    canvas.setBrush(Qt::white);
    canvas.setPen(Qt::black);
    const int tw = canvas.textWidth(text), th = canvas.textHeight(text);
    const int bx = std::max(x1, x2) + 7;
    // The box hangs on the right-hand end of the caliper, whichever end was set first, 7 pixels to
    // the right of it and above it.
    const int by = (x1 < x2 ? y2 : y1) - 7;
    canvas.rectangle(bx, by - th - 14, bx + tw + 14, by);
    canvas.textOut(bx + 7, by - th - 7, text);
}

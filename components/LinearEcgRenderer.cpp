/*
 * Paints the strip in layers and finds the trace sample under a point. For a drawing, one frame is
 * built and passed through the steps, which read its geometry and samples and leave notes in it
 * for later ones. The traces take one of two ways: with fewer samples than columns they are drawn
 * as lines or a curve through the samples, otherwise as one vertical stroke per column from least
 * to greatest value. hitTest builds a frame of its own from the same parameters, so it measures
 * against the same geometry as the picture.
 */
#include "components/LinearEcgRenderer.h"

#include <cmath>
#include <vector>

#include "components/BulkEnvelope.h"
#include "components/LinearEcgFrame.h"
#include "components/LinearEcgOverlays.h"
#include "components/StrokeBatch.h"
#include "components/TraceWalk.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"

using platform::truncToInt;

namespace {

// Sets the pen colour only when it changes: most columns share one colour.
class PenColor {
public:
    // The colour is set at once so that current matches the canvas from the start. That holds as
    // long as nothing else changes the pen colour while this object is in use.
    PenColor(GdiCanvas& canvas, int color) : canvas(canvas), current(color) {
        canvas.setPenColor(toQColor(color));
    }
    void use(int color) {
        if (color == current) return;
        current = color;
        canvas.setPenColor(toQColor(color));
    }

private:
    GdiCanvas& canvas;
    int current;
};

// The fallback covers columns outside the strip, columns without a counted beat, and a frame
// without a beat list, whose colour vector is empty.
int columnColor(const LinearEcgFrame& frame, int column, int fallback) {
    if (column < 0 || column >= static_cast<int>(frame.columnColors.size())) return fallback;
    const int color = frame.columnColors[static_cast<std::size_t>(column)];
    return color == -1 ? fallback : color;
}

}  // namespace

void LinearEcgRenderer::draw(QPainter& painter, QRect target, const LinearEcgParams& params) {
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        LinearEcgFrame frame(params, target.size());
        canvas.fillRect(0, 0, target.width(), target.height(), toQColor(params.backgroundColor));
        // The filled areas come before the grid and the traces, which would otherwise be painted
        // over.
        LinearEcgOverlays::drawMissingBeats(frame, canvas);
        LinearEcgOverlays::drawHighlight(frame, canvas);
        LinearEcgOverlays::drawSelection(frame, canvas);
        drawGrid(frame, canvas);
        drawSignal(frame, canvas);
        LinearEcgOverlays::drawPacemaker(frame, canvas);
        LinearEcgOverlays::drawTimeLabels(frame, canvas);
        LinearEcgOverlays::drawNameLabels(frame, canvas);
        if (params.showAnnotations) LinearEcgOverlays::drawAnnotation(frame, canvas);
        LinearEcgOverlays::drawCaliper(frame, canvas);
    });
}

void LinearEcgRenderer::drawGrid(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const strip::Geometry& g = frame.geometry;
    if (!frame.hasSignal() || frame.params.visibleTime == 0.0) return;
    const QColor color = toQColor(frame.params.gridColor);
    canvas.clearBrush();
    const double d = g.gridSquare;
    // The finer grid depends on the size d of a square: dotted lines at fifths from 50 pixels,
    // single points from 20, nothing below. Full lines need at least 10. A square of 30 thus gets
    // points 6 pixels apart and lines every 30.
    if (d >= 50) {
        canvas.setPen(color, 1, Qt::DotLine);
        drawGridLines(canvas, d / 5, g.width, g.height);
    } else if (d >= 20) {
        canvas.setPen(color);
        QPolygon dots;
        const std::vector<int> xs = strip::gridPositions(d / 5, g.width);
        for (int y : strip::gridPositions(d / 5, g.height)) {
            for (int x : xs) dots << QPoint(x, y);
        }
        canvas.painter().drawPoints(dots);
    }
    if (d >= 10) {
        canvas.setPen(color);
        drawGridLines(canvas, d, g.width, g.height);
    }
}

void LinearEcgRenderer::drawGridLines(GdiCanvas& canvas, double step, int width, int height) {
    for (int x : strip::gridPositions(step, width)) canvas.line(x, 0, x, height);
    for (int y : strip::gridPositions(step, height)) canvas.line(0, y, width, y);
}

void LinearEcgRenderer::drawSignal(LinearEcgFrame& frame, GdiCanvas& canvas) {
    if (!frame.hasSignal() || frame.params.visibleTime == 0.0 || frame.geometry.visibleCount == 0) {
        return;
    }
    // Has to come before the traces, which look up their colour in it column by column.
    frame.buildColumnColors();
    canvas.setPen(toQColor(frame.params.signalColor));
    if (frame.geometry.sampleCount < frame.geometry.width) {
        drawSignalExpanded(frame, canvas);
    } else {
        drawSignalCompressed(frame, canvas);
    }
}

void LinearEcgRenderer::drawSignalExpanded(LinearEcgFrame& frame, GdiCanvas& canvas) {
    if (frame.geometry.sampleCount <= 0) return;
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!frame.geometry.drawsChannel(c)) continue;
        if (frame.params.interpolateMode == imLinear) {
            drawLinearTrace(frame, canvas, c);
        } else {
            drawCubicTrace(frame, canvas, c);
        }
    }
    // Drawn after the traces so that the small boxes lie on top of them.
    drawSampleMarks(frame, canvas);
}

// Sample s0 + k at x = k steps summed (k = 0 .. n, the last one ending the
// strip), from the first recorded sample to the last.
void LinearEcgRenderer::drawLinearTrace(LinearEcgFrame& frame, GdiCanvas& canvas, int c) {
    const strip::Geometry& g = frame.geometry;
    const RecordedSpan held =
        RecordedSpan::of(*frame.params.signal, g.firstSample, g.sampleCount + 1);
    PenColor pen(canvas, frame.params.signalColor);
    walkRecordedTrace(
        held, static_cast<double>(g.width) / g.sampleCount,
        [&](int x, int k) { canvas.moveTo(x, frame.sampleY(c, g.firstSample + k)); },
        [&](int previous, int x, int k) {
            // A segment takes the colour of the column it starts from, so the colour changes at
            // the first sample after a beat's edge.
            pen.use(columnColor(frame, previous, frame.params.signalColor));
            canvas.lineTo(x, frame.sampleY(c, g.firstSample + k));
        });
}

// The curve through the samples s0 - 1 .. s0 + n + 1 (one outside the
// recording taking the nearest recorded value), drawn over the columns from
// the first recorded sample to the last.
void LinearEcgRenderer::drawCubicTrace(LinearEcgFrame& frame, GdiCanvas& canvas, int c) {
    const strip::Geometry& g = frame.geometry;
    const RecordedSpan held =
        RecordedSpan::of(*frame.params.signal, g.firstSample, g.sampleCount + 1);
    if (held.empty()) return;
    const RecordedSpan& recorded = frame.recorded;
    // Entry k is sample s0 - 1 + k. The resampling reads up to q[k + 3] for its last segment,
    // hence three entries more than samples.
    std::vector<int> q(static_cast<std::size_t>(g.sampleCount) + 3);
    for (int k = 0; k < g.sampleCount + 3; ++k)
        q[static_cast<std::size_t>(k)] = frame.sample(c, recorded.nearest(g.firstSample - 1 + k));
    std::vector<double> buffer(static_cast<std::size_t>(g.width));
    cubicResample(q.data(), g.sampleCount, g.width, buffer.data());
    // Shifting an int by a negative count or by 32 and more is undefined, so the count is kept
    // within 0 to 31.
    const int shift = std::clamp(g.bits, 0, 31);
    auto yAt = [&](int x) {
        const double v = g.mvPixels * static_cast<double>(g.gain[c]) *
                         (buffer[static_cast<std::size_t>(x)] - g.mean[c]) / 256;
        // y grows downwards, so a value above the mean is subtracted from the base line. With
        // mvPixels 40, gain 256, 5 bits and a difference of 100, v is 4000 and the point lies 125
        // pixels higher.
        return g.base[c] - (truncToInt(v) >> shift);
    };
    // Sample s0 + k is at column trunc(W * k / n), the one after the strip at W.
    auto columnOf = [&](int k) {
        return static_cast<int>(static_cast<long long>(g.width) * k / g.sampleCount);
    };
    // held.to is excluded, so the last sample is one before it. When that is the sample after the
    // strip, its column is the width itself and is cut back to the last entry of the buffer.
    const int first = columnOf(held.from), last = std::min(columnOf(held.to - 1), g.width - 1);
    if (first > last) return;
    PenColor pen(canvas, frame.params.signalColor);
    canvas.moveTo(first, yAt(first));
    for (int x = first + 1; x <= last; ++x) {
        pen.use(columnColor(frame, x, frame.params.signalColor));
        canvas.lineTo(x, yAt(x));
    }
}

void LinearEcgRenderer::cubicResample(const int* q, int count, int pixels, double* out) {
    // With fewer pixels than samples out is left untouched; drawSignal takes this way only when
    // samples are fewer than columns.
    if (count <= 0 || pixels <= 0 || pixels < count) return;
    for (int k = 0; k < count; ++k) {
        // The end of one segment is the start of the next, so no pixel is left out or written
        // twice: 10 pixels for 4 samples split at 0, 2, 5, 7 and 10. Because the split is rounded
        // down, u can be slightly negative, as -0.2 at pixel 2.
        const long long from = static_cast<long long>(pixels) * k / count;
        const long long to =
            k == count - 1 ? pixels : static_cast<long long>(pixels) * (k + 1) / count;
        const double q0 = q[k], q1 = q[k + 1], q2 = q[k + 2], q3 = q[k + 3];
        for (long long i = from; i < to; ++i) {
            // Lagrange form through (-1, q0), (0, q1), (1, q2), (2, q3) at the
            // position inside the segment: the same cubic as the absolute form,
            // without its loss of precision far into the strip.
            const double u = static_cast<double>(i) * count / pixels - k;
            // At u = 0 the other terms vanish and q1 remains, at u = 1 q2 remains, so the curve
            // passes through the samples themselves.
            out[i] = -q0 * u * (u - 1) * (u - 2) / 6 + q1 * (u + 1) * (u - 1) * (u - 2) / 2 -
                     q2 * (u + 1) * u * (u - 2) / 2 + q3 * (u + 1) * u * (u - 1) / 6;
        }
    }
}

void LinearEcgRenderer::drawSampleMarks(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    const strip::Geometry& g = frame.geometry;
    const double step = static_cast<double>(g.width) / g.sampleCount;
    // Below 2 pixels per sample the boxes would run together. Dragging the caliper brings the
    // marks up even when they are switched off.
    if (step < 2 || !(p.sampleMarks || (p.caliper.active && p.caliper.dragging))) return;
    canvas.setBrush(toQColor(p.backgroundColor));
    canvas.setPen(toQColor(p.signalColor));
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!g.drawsChannel(c)) continue;
        double x = 0.0;
        // x advances in the loop header so that samples skipped outside the recording still take
        // up their width.
        for (int i = g.firstSample; i < g.firstSample + g.sampleCount; ++i, x += step) {
            if (!frame.recorded.holds(i)) continue;
            // This is the raw value, so the box of a pacemaker marker can lie off the linear
            // trace, which uses the substituted one.
            const int y = g.y(c, frame.sample(c, i));
            const int xi = truncToInt(x);
            canvas.rectangle(xi - 1, y - 1, xi + 2, y + 2);
        }
    }
    frame.marksDrawn = true;
}

void LinearEcgRenderer::drawSignalCompressed(LinearEcgFrame& frame, GdiCanvas& canvas) {
    const LinearEcgParams& p = frame.params;
    const strip::Geometry& g = frame.geometry;
    std::vector<int> mins(static_cast<std::size_t>(g.width)),
        maxs(static_cast<std::size_t>(g.width));
    const double calW = p.showCalibrator && p.widthUnit != 0.0 ? g.gridSquare / p.widthUnit : 0.0;
    StrokeBatch strokes;
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!g.drawsChannel(c)) continue;
        // Here held counts pixel columns, not samples. The two buffers are filled anew for each
        // channel drawn.
        const RecordedSpan held =
            BulkEnvelope::compute(*p.signal, c, g.firstSample, g.sampleCount, g.width,
                                  p.signal->getMarkerValue(), mins.data(), maxs.data());
        int x = 0;
        // The last calW columns are left to the calibrator. With 800 columns and a calW of 40 the
        // strokes end at 759 and x leaves the loop at 760, where the calibrator begins; with calW
        // 0 it has no column to draw.
        for (; x < g.width - calW; ++x) {
            if (!held.holds(x)) continue;
            strokes.add(x, g.y(c, mins[static_cast<std::size_t>(x)]),
                        g.y(c, maxs[static_cast<std::size_t>(x)]),
                        columnColor(frame, x, p.signalColor));
        }
        // The strokes go out before drawCalibrator sets the pen colour for itself.
        strokes.flush(canvas);
        if (p.showCalibrator) drawCalibrator(frame, canvas, c, x, calW);
    }
}

void LinearEcgRenderer::drawCalibrator(LinearEcgFrame& frame, GdiCanvas& canvas, int c,
                                       int firstColumn, double calW) {
    const strip::Geometry& g = frame.geometry;
    const QColor color = toQColor(frame.params.signalColor);
    canvas.setPenColor(color);
    const int half =
        frame.params.heightUnit != 0.0 ? truncToInt(g.gridSquare / frame.params.heightUnit) : 0;
    // The pulse is up for the middle half of its width. With 800 columns and a calW of 40 it rises
    // at 770 and falls at 790, level at the foot before and after.
    const int rise = g.width - truncToInt(0.75 * calW);
    const int fall = g.width - truncToInt(0.25 * calW);
    int level = g.base[c] + half;
    for (int x = firstColumn; x < g.width; ++x) {
        // The vertical edge is drawn from the old level, then the level changes, so the pixel
        // below already belongs to the new one.
        if (x == rise) {
            canvas.line(x, level, x, g.base[c] - half);
            level = g.base[c] - half;
        } else if (x == fall) {
            canvas.line(x, level, x, g.base[c] + half);
            level = g.base[c] + half;
        }
        canvas.setPixel(x, level, color);
    }
}

// Looks for the nearest sample of the drawn traces around the point. channel and sample are
// written as candidates turn up, so they may have changed even when the result is false and count
// only when it is true.
bool LinearEcgRenderer::hitTest(const LinearEcgParams& params, QSize size, int x, int y,
                                int& channel, int& sample) {
    if (params.signal == nullptr || size.width() < 1 || params.visibleTime <= 0.0) return false;
    if (x < 0 || x >= size.width() || y < 0 || y >= size.height()) return false;
    const LinearEcgFrame frame(params, size);
    if (frame.geometry.visibleCount == 0) return false;
    long long best = -1;
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!frame.geometry.drawsChannel(c)) continue;
        for (int j = x - 4; j <= x + 4; ++j) {
            // Turns a column back into a time: column 200 of 1000 in a 10 s view starting at 5 s
            // is 7 s.
            const int i = params.signal->secondsToSamples(j * params.visibleTime / size.width() +
                                                          params.startTime);
            if (!frame.recorded.holds(i)) continue;
            const long long dy = y - frame.sampleY(c, i);
            const long long d2 = static_cast<long long>(j - x) * (j - x) + dy * dy;
            // The strict comparison keeps the earlier candidate on a tie, that is the lower
            // channel and then the column further left.
            if (best < 0 || d2 < best) {
                best = d2;
                channel = c;
                sample = i;
            }
        }
    }
    // The distance must stay under 4 pixels: 3 across and 2 down give 13 and hit, 3 and 3 give 18
    // and miss.
    return best >= 0 && best < 16;
}

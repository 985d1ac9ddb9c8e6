/*
 * Paints a trend in layers: white ground, zoom band, shaded scales with grid and labels, the data
 * clipped to the plot, then the selection line and its text. Each layer after the band derives the
 * same pixel scale from the parameters and the layout, and these layers are skipped when a range
 * or the plot is empty. Nothing is kept between calls; the tick steps chosen for the scales go
 * back to the caller.
 */
#include "components/TrendRenderer.h"

#include <array>

#include "components/GdiCanvas.h"
#include "components/ITrendValues.h"
#include "components/SeriesPainter.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

namespace {

const QColor kGridColor(208, 208, 208);

// Guards the divisions in scaleOf, so it must hold before any scale is built. A NaN limit fails
// the comparisons too.
bool hasRanges(const TrendParams& p, const graph::Layout& layout) {
    return p.endTime > p.startTime && p.maxValue > p.minValue && !layout.plot.isEmpty();
}

// Maps days and values to pixels. ky is negative because pixel rows grow downwards: a plot 200
// pixels high showing -1 to 1 has ky = -100, so larger values land higher.
struct TrendScale {
    double kx, ky;
    int plotLeft, plotBottom;
    double start, minValue;
    int x(double t) const { return TrendRenderer::timeToX(plotLeft, t, start, kx); }
    int y(double v) const { return plotBottom + truncToInt((v - minValue) * ky + 0.5); }
};

TrendScale scaleOf(const TrendParams& p, const graph::Layout& l) {
    return {(l.plot.right - l.plot.left) / (p.endTime - p.startTime),
            (l.plot.top - l.plot.bottom) / (p.maxValue - p.minValue),
            l.plot.left,
            l.plot.bottom,
            p.startTime,
            p.minValue};
}

}  // namespace

// Takes the first listed step not below s: 12 gives 30, 360 gives 600. Beyond 1800 the answer is
// 3600, even when s is larger still.
int TrendRenderer::timeStepSeconds(double s) {
    for (int step : {1, 5, 10, 30, 60, 300, 600, 1800}) {
        if (step >= s) return step;
    }
    return 3600;
}

int TrendRenderer::timeToX(int plotLeft, double t, double start, double kx) {
    // Whole products show the half-to-even rule: 2 becomes 2.5 and rounds to 2, while 3 becomes
    // 3.5 and rounds to 4.
    const double v = std::nearbyint((t - start) * kx + 0.5);
    return plotLeft + truncToInt(v);
}

TrendTicks TrendRenderer::draw(QPainter& painter, QRect target, const TrendParams& p) {
    TrendTicks ticks;
    paintInto(painter, target, [&](GdiCanvas& canvas) {
        const graph::Layout layout = graph::layoutOf(target.width(), target.height());
        canvas.fillRect(0, 0, target.width(), target.height(), Qt::white);
        if (p.band) {
            // The band's ends are pixel columns in drag order, so a drag to the left needs them
            // swapped.
            canvas.fillRect(std::min(p.bandStart, p.bandEnd), 0, std::max(p.bandStart, p.bandEnd),
                            target.height(), QColor(240, 240, 240));
        }
        if (!hasRanges(p, layout)) return;
        ticks = drawScales(canvas, layout, p);
        drawData(canvas, layout, p);
        drawSelection(canvas, layout, p);
    });
    return ticks;
}

TrendTicks TrendRenderer::drawScales(GdiCanvas& canvas, const graph::Layout& l,
                                     const TrendParams& p) {
    const TrendScale s = scaleOf(p, l);
    graph::shadeVertical(canvas, l.verticalScale);
    graph::shadeHorizontal(canvas, l.horizontalScale, l.horizontalScale.top + 1);
    canvas.clearBrush();
    canvas.setFont(graph::labelFont());
    canvas.setTextColor(Qt::black);
    canvas.setPen(kGridColor);
    // Height kept for one value label: the digit's height plus a gap of 5 pixels.
    const int lh = canvas.textHeight("1") + 5;
    TrendTicks ticks;
    // Converts the label height to value units; the minus sign makes the negative ky a positive
    // pixel count. With lh 20 and ky -100 the step is sought from 0.2.
    ticks.valueTick = graph::niceStep(lh / -s.ky);
    const double valueStep = graph::drawnStep(lh, -s.ky, ticks.valueTick);
    for (double t : graph::ticks(graph::firstTick(p.minValue, valueStep), valueStep,
                                 [&](double t) { return s.y(t) > l.verticalScale.top; })) {
        canvas.line(l.plot.left - 10, s.y(t), l.plot.right, s.y(t));
        canvas.textOut(l.verticalScale.left, graph::verticalLabelTop(l.verticalScale, s.y(t), lh),
                       qtText::toQString(platform::formatFloat(p.numberFormat, t)));
    }
    const int lw = canvas.textWidth("00:00:00") + 10;
    // kx is pixels per day, so this is the label spacing in seconds. With lw 60 and an hour across
    // 700 pixels, kx is 16800, 70 pixels are 360 seconds and the step becomes 600.
    ticks.timeTick = timeStepSeconds((lw + 10) * 86400.0 / s.kx) / 86400.0;
    const double timeStep = graph::drawnStep(lw, s.kx, ticks.timeTick);
    auto tickX = [&](double t) {
        return l.horizontalScale.left + truncToInt((t - p.startTime) * s.kx + 0.5);
    };
    int firstFree = 0;  // labels whole and apart: the picture's right edge moves the last one in
    for (double t : graph::ticks(graph::firstTick(p.startTime, timeStep), timeStep,
                                 [&](double t) { return tickX(t) < l.horizontalScale.right; })) {
        canvas.line(tickX(t), l.plot.top, tickX(t), l.plot.bottom + 10);
        const int start = graph::labelStart(tickX(t), lw, 0, l.horizontalScale.right);
        // Only the label is dropped; its grid line is already drawn. A label at 100 with lw 60
        // blocks any that would start before 160.
        if (start < firstFree) continue;
        canvas.textOut(start, l.horizontalScale.bottom - lh,
                       qtText::toQString(platform::formatDateTime("hh:nn:ss", t)));
        firstFree = start + lw;
    }
    return ticks;
}

void TrendRenderer::drawData(GdiCanvas& canvas, const graph::Layout& l, const TrendParams& p) {
    if (p.values == nullptr) return;
    const TrendScale s = scaleOf(p, l);
    ITrendValues& v = *p.values;
    const SeriesPainter series(
        v.getCount(), [&](int i) { return v.getTime(i); }, [&](int i) { return v.getValue(i); },
        [&](double t) { return s.x(t); }, [&](double value) { return s.y(value); }, p.startTime,
        p.endTime, 1 / s.kx, toQColor(p.color));
    QPainter& painter = canvas.painter();
    // Save and restore confine the clip to the data, so the selection text drawn later is not cut
    // by it.
    painter.save();
    painter.setClipRect(
        QRect(l.plot.left, l.plot.top, l.plot.right - l.plot.left, l.plot.bottom - l.plot.top));
    if (p.style == TrendStyle::gsBar) {
        series.drawBars(canvas);
    } else {
        series.drawLines(canvas);
    }
    painter.restore();
}

void TrendRenderer::drawSelection(GdiCanvas& canvas, const graph::Layout& l, const TrendParams& p) {
    // Written as a negated test so that a NaN time is rejected as well.
    if (!(p.startTime <= p.selectedTime && p.selectedTime <= p.endTime)) return;
    const TrendScale s = scaleOf(p, l);
    const int x = l.plot.left + truncToInt((p.selectedTime - p.startTime) * s.kx + 0.5);
    canvas.setPen(QColor(192, 192, 192));
    // XOR combines the line with the pixels beneath it instead of covering them; it must be off
    // again before the text is drawn.
    canvas.setXorMode(true);
    canvas.line(x, l.plot.top, x, l.plot.bottom);
    canvas.setXorMode(false);
    canvas.setTextBackground(Qt::white);
    canvas.setTextColor(Qt::black);
    const std::string text = platform::formatDateTime("hh:nn:ss", p.selectedTime) + " -> " +
                             platform::formatFloat(p.numberFormat, p.selectedValue);
    canvas.textOut(x + 5, l.plot.top, qtText::toQString(text));
    canvas.setTextBackground(QColor());
}

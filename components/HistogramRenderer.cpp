/*
 * Sorts values into equal bins and paints the counts as bars above a value scale. Counting and
 * drawing are separate: binCount gives the number of bins, countValues fills them through binOf,
 * and draw takes finished counts in its parameters. drawBars paints the scale and its grid lines
 * first and the bars over them. Bar height and colour are both relative to the fullest bin.
 */
#include "components/HistogramRenderer.h"

#include <algorithm>
#include <cmath>

#include "components/GdiCanvas.h"
#include "components/GraphScales.h"
#include "components/IHistogramValues.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/QtText.h"

using platform::truncToInt;

int HistogramRenderer::binCount(double minimum, double maximum, double width) {
    // Written as negated comparisons so that a NaN width or limit also gives 0 bins.
    if (!(width > 0.0) || !(maximum > minimum)) return 0;
    // 0.3 / 0.1 comes out just below 3 in floating point and would be cut to 2 without the margin.
    const double q = (maximum - minimum) / width + 1e-9;
    // Compared as a double first, so a huge quotient never reaches the conversion to int.
    return q >= kMaxBins ? kMaxBins : static_cast<int>(q);
}

int HistogramRenderer::binOf(double value, double minimum, double maximum, int count) {
    const double index = std::floor(count / (maximum - minimum) * (value - minimum));
    // With 5 bins over 0 to 10, value 4 gives bin 2, while 10 gives index 5 and so -1. NaN fails
    // both comparisons and gives -1 too.
    return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

std::vector<int> HistogramRenderer::countValues(IHistogramValues& values, double minimum,
                                                double maximum, int count) {
    std::vector<int> bins(static_cast<std::size_t>(std::max(count, 0)), 0);
    if (count <= 0) return bins;
    const int n = values.getCount();
    for (int i = 0; i < n; ++i) {
        const int bin = binOf(values.getValue(i), minimum, maximum, count);
        if (bin >= 0) ++bins[static_cast<std::size_t>(bin)];
    }
    return bins;
}

int HistogramRenderer::binColor(int color, int count, int fullest) {
    int result = 0;
    for (int shift : {0, 8, 16}) {
        const int full = (color >> shift) & 0xFF;
        const int half = full / 2;
        // A channel of 200 at 5 of 10 gives 100 + 100 * 5 / 10 = 150. The division needs fullest
        // above 0, which drawBars checks before calling.
        result |= truncToInt(half + static_cast<double>(full - half) * count / fullest) << shift;
    }
    return result;
}

void HistogramRenderer::draw(QPainter& painter, QRect target, const HistogramParams& p) {
    paintInto(painter, target,
              [&](GdiCanvas& canvas) { drawBars(canvas, target.width(), target.height(), p); });
}

void HistogramRenderer::drawBars(GdiCanvas& canvas, int w, int h, const HistogramParams& p) {
    canvas.fillRect(0, 0, w, h, Qt::white);
    const int fullest = p.bins.empty() ? 0 : *std::max_element(p.bins.begin(), p.bins.end());
    // A fullest count above 0 also proves that there are bins, which the division for the bar
    // width relies on; otherwise the picture stays white.
    if (fullest > 0 && w > 0 && h - 20 > 0 && p.maximum > p.minimum) {
        graph::shadeHorizontal(canvas, graph::Area{0, h - 20, w, h}, h - 20);
        canvas.clearBrush();
        canvas.setFont(graph::labelFont());
        canvas.setTextColor(Qt::black);
        // The format text itself is measured as the label width, with 10 pixels added as a gap.
        const int lw = canvas.textWidth(qtText::toQString(p.numberFormat)) + 10;
        const int lh = canvas.textHeight("1") + 3;
        const double kx = w / (p.maximum - p.minimum);
        // The histogram's first tick is cut toward zero, not floored.
        const double step = (std::trunc(lw / (kx * p.scaleInterval)) + 1) * p.scaleInterval;
        double first = std::trunc(p.minimum / step) * step;
        if (first < p.minimum) first += step;
        auto tickX = [&](double t) { return truncToInt((t - p.minimum) * kx + 0.5); };
        canvas.setPen(QColor(208, 208, 208));
        for (double t : graph::ticks(first, step, [&](double t) { return tickX(t) < w; })) {
            canvas.line(tickX(t), 0, tickX(t), h - 20 + 5);
            const QString label = qtText::toQString(platform::formatFloat(p.numberFormat, t));
            canvas.textOut(graph::labelStart(tickX(t), canvas.textWidth(label), 0, w), h - lh,
                           label);
        }
        // Both edges of a bar come from its index, so neighbours share an edge and rounding does
        // not add up: 3 bins on 100 pixels break at 33 and 66.
        const double bw = static_cast<double>(w) / p.bins.size();
        // The extra 1 keeps the tallest bar below the top: with 200 pixels and a fullest count of
        // 9 it is 180 high.
        const double cy = static_cast<double>(h - 20) / (fullest + 1);
        for (std::size_t i = 0; i < p.bins.size(); ++i) {
            const QColor color = toQColor(binColor(p.color, p.bins[i], fullest));
            canvas.setPen(color);
            canvas.setBrush(color);
            canvas.rectangle(truncToInt(i * bw), h - 20 - truncToInt(p.bins[i] * cy),
                             truncToInt((i + 1) * bw), h - 20);
        }
    }
}

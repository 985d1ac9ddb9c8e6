/*
 * Counts a series into equal bins and paints the counts as shaded bars over a value grid.
 * setValues sizes and fills the bins from the range and bin size of that moment; later changes to
 * these move the grid but do not recount, so they belong before it. drawData scales to the fullest
 * bin and draws grid, bars and base line in that order, which lets the bars cover the dotted lines
 * and the base line stay visible.
 */
#include "report/TfrxHistogramView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/GraphScales.h"
#include "model/TTrend.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/QtText.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

// Where long double is narrower the build stops here, because the same settings could then give a
// different number of bins.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the bin count is computed in 80-bit extended precision");

int TfrxHistogramView::binCount(double minValue, double maxValue, double binSize) {
    if (!std::isfinite(binSize) || binSize <= 0) return 0;
    // Extended precision decides borderline cases. The double 0.1 is slightly more than a tenth,
    // so 0..1 by 0.1 gives just under 10 and truncates to 9; a division in double would round to
    // 10.
    long double quotient =
        (static_cast<long double>(maxValue) - minValue) / static_cast<long double>(binSize);
    // The negated test catches NaN as well as an empty or reversed range.
    if (!(quotient > 0)) return 0;
    // The limit is applied before the cast, so a huge or infinite quotient cannot overflow the
    // int.
    return static_cast<int>(std::min<long double>(std::trunc(quotient), kMaxBins));
}

std::unique_ptr<ReportObject> TfrxHistogramView::clone() const {
    return std::make_unique<TfrxHistogramView>(*this);
}

void TfrxHistogramView::setMinValue(double v) {
    // Each setter checks against the other bound, so the order of calls matters. To go from 0..1
    // to 5..10 the maximum is set first, as a minimum of 5 is refused while the maximum is 1;
    // moving down below 0 needs the minimum first.
    if (v != minValue && v < maxValue) minValue = v;
}

void TfrxHistogramView::setMaxValue(double v) {
    if (v != maxValue && v > minValue) maxValue = v;
}

void TfrxHistogramView::setValues(const TTrend& trend) {
    std::vector<double> values(static_cast<std::size_t>(std::max(0, trend.getCount())));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = trend.getValue(static_cast<int>(i));
    setValues(values);
}

void TfrxHistogramView::setValues(const std::vector<double>& values) {
    int count = binCount(minValue, maxValue, binSize);
    bins.assign(static_cast<std::size_t>(count), 0);
    // The bins share the whole range, even if binSize does not divide it. With 9 bins over 0..1 a
    // value of 0.5 gives 4.5 and goes into bin 4.
    double k = count / (maxValue - minValue);
    for (double v : values) {
        double b = std::floor((v - minValue) * k);
        // Compared as a double because casting a value outside the int range is undefined. A value
        // equal to maxValue yields count and is left out.
        if (b >= 0 && b < count) ++bins[static_cast<std::size_t>(b)];
    }
}

void TfrxHistogramView::drawData(GdiCanvas& canvas, const QRect& r) {
    const QRect clip = clipRect(canvas);
    canvas.fillRect(clip.x(), clip.y(), clip.x() + clip.width(), clip.y() + clip.height(),
                    Qt::white);
    if (bins.empty()) return;
    int maxCount = *std::max_element(bins.begin(), bins.end());
    // drawBars divides by maxCount, so a histogram with empty bins alone ends here as a white
    // area.
    if (maxCount <= 0) return;
    int th = ViewMath::trunc(1.5 * canvas.textHeight("1"));
    int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height() - th;
    if (left >= right || top >= bottom) return;
    canvas.clearBrush();
    setFontStyle(canvas, false);
    canvas.setPen(Qt::black, 1, Qt::DotLine);
    drawGrid(canvas, r, left, right, top, bottom);
    drawBars(canvas, left, right, top, bottom, maxCount);
    canvas.setPen(Qt::black, 2, Qt::SolidLine);
    canvas.line(r.x(), bottom, r.x() + r.width(), bottom);
}

void TfrxHistogramView::drawGrid(GdiCanvas& canvas, const QRect& r, int left, int right, int top,
                                 int bottom) const {
    // The format text itself serves as the sample label for the width, with half as much again for
    // spacing.
    int tw = ViewMath::trunc(1.5 * canvas.textWidth(qtText::toQString(numberFormat)));
    int th = ViewMath::trunc(1.5 * canvas.textHeight("1"));
    double xScale = (right - left) / (maxValue - minValue);
    double s = graph::drawnStep(tw, xScale, scaleInterval);
    auto xOf = [&](double v) { return r.x() + ViewMath::round((v - minValue) * xScale); };
    for (double v : graph::ticks(graph::firstTick(minValue, s), s,
                                 [&](double v) { return xOf(v) < r.x() + r.width(); })) {
        const int X = xOf(v);
        // The line runs 5 pixels below the base line as a tick. It is drawn even where the label
        // would not fit and is dropped.
        canvas.line(X, top, X, bottom + 5);
        const QString label = qtText::toQString(platform::formatFloat(numberFormat, v));
        if (graph::labelFits(X - tw / 2, canvas.textWidth(label), r.x(), r.x() + r.width()))
            canvas.textOut(X - tw / 2, r.y() + r.height() - (3 * th) / 4, label);
    }
}

void TfrxHistogramView::drawBars(GdiCanvas& canvas, int left, int right, int top, int bottom,
                                 int maxCount) const {
    double bw = static_cast<double>(right - left) / bins.size();
    // The added 1 keeps the tallest bar off the top: with a maximum of 9 and 200 px the unit is 20
    // and the bar is 180 high.
    double u = static_cast<double>(bottom - top) / (maxCount + 1.0);
    // Red is in the lowest byte, then green, then blue.
    int channel[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
    for (std::size_t i = 0; i < bins.size(); ++i) {
        int hi = ViewMath::trunc(bins[i] * u);
        // Both edges are computed from the bin index, so neighbours share an edge and fractions of
        // a pixel do not build up.
        int x1 = ViewMath::trunc(i * bw), x2 = ViewMath::trunc((i + 1) * bw);
        double f = static_cast<double>(bins[i]) / maxCount;
        int shade[3];
        // Shades run from half the colour for an empty bin to the full colour for the fullest: a
        // component of 200 at half the maximum gives 100 + 100 * 0.5 = 150.
        for (int c = 0; c < 3; ++c)
            shade[c] = ViewMath::trunc(channel[c] / 2 + (channel[c] - channel[c] / 2) * f);
        QColor colour(shade[0], shade[1], shade[2]);
        canvas.setPen(colour, 1, Qt::SolidLine);
        canvas.setBrush(colour);
        canvas.rectangle(left + x1, bottom, left + x2, bottom - hi);
    }
}

std::string TfrxHistogramView::writeData() const {
    DataTextWriter out;
    // The number of bins comes first because readData sizes the vector from it before reading the
    // counts.
    out.writeInt(static_cast<std::int64_t>(bins.size()));
    for (std::int32_t b : bins) out.writeInt(b);
    for (double v : {minValue, maxValue, binSize, scaleInterval}) out.writeDouble(v);
    out.writeText(numberFormat, kFormatLength);
    out.writeText(title, kTitleLength);
    out.writeInt(color);
    return out.text();
}

void TfrxHistogramView::readData() {
    DataTextReader in(Persistidor);
    int count = 0;
    in.readCount(count);
    bins.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t& b : bins) in.readInt(b);
    for (double* v : {&minValue, &maxValue, &binSize, &scaleInterval}) in.readDouble(*v);
    in.readText(numberFormat, kFormatLength);
    in.readText(title, kTitleLength);
    int c = static_cast<int>(color);
    // The reader works on a signed int, so the colour goes through c and is stored only after a
    // successful read.
    if (in.readInt(c)) color = static_cast<std::uint32_t>(c);
}

}  // namespace report

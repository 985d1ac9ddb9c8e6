/*
 * Draws a trend of values against date-times and keeps it, with its settings, as data text. Times
 * are held in days, so seconds are divided by 86400 on the way in and when the grid interval is
 * set. Drawing fixes the rectangles, then the scales, then the series, and stops after the white
 * ground if the axes are unusable. It also chooses both grid intervals and stores them in the
 * view, so text written after drawing carries the chosen values.
 */
#include "report/TfrxTrendView.h"

#include <cmath>

#include "components/GraphScales.h"
#include "model/TTrend.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/QtText.h"
#include "report/ViewMath.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

std::unique_ptr<ReportObject> TfrxTrendView::clone() const {
    return std::make_unique<TfrxTrendView>(*this);
}

// The trend's times are seconds from start: 43200 becomes start + 0.5. A negative count is treated
// as zero and empties both vectors.
void TfrxTrendView::setValues(double start, const TTrend& trend) {
    int count = std::max(0, trend.getCount());
    times.resize(static_cast<std::size_t>(count));
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        times[i] = start + trend.getTime(i) / 86400;
        values[i] = trend.getValue(i);
    }
}

void TfrxTrendView::drawData(GdiCanvas& canvas, const QRect& r) {
    int th = ViewMath::trunc(1.5 * canvas.textHeight("1"));
    int tw = ViewMath::trunc(1.5 * canvas.textWidth("000.0"));
    // The axes read plotRect, so it must be set before drawScales and drawSeries.
    plotRect = {r.x() + tw, r.y(), r.x() + r.width(), r.y() + r.height() - th};
    valueScaleRect = {r.x(), r.y(), plotRect.left, plotRect.bottom};
    timeScaleRect = {plotRect.left, plotRect.bottom, r.x() + r.width(), r.y() + r.height()};
    if (!drawScales(canvas, r)) return;
    axes().drawSeries(canvas, times, values, toQColor(static_cast<int>(color)), style != 0);
}

bool TfrxTrendView::drawScales(GdiCanvas& canvas, const QRect& r) {
    canvas.fillRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), Qt::white);
    const PlotAxes a = axes();
    if (!a.usable()) return false;
    canvas.clearBrush();
    setFontStyle(canvas, false);
    canvas.setPen(Qt::black, 1, Qt::DotLine);
    drawValueGrid(canvas, a);
    drawTimeGrid(canvas, a);
    PlotAxes::drawAxes(canvas, plotRect, timeScaleRect.right);
    return true;
}

// yScale is negated because a usable scale here falls as pixel rows grow. With a text height of 12
// and a yScale of -2, least is 9 value units, the smallest gap that leaves 1.5 text heights
// between labels.
void TfrxTrendView::drawValueGrid(GdiCanvas& canvas, const PlotAxes& a) {
    const double yScale = a.yScale();
    int t1 = canvas.textHeight("1"), w5 = canvas.textWidth("000.0");
    // No value grid when the scale is too flat for a finite interval.
    const double least = 1.5 * t1 / -yScale;
    if (!std::isfinite(least) || !(least > 0)) return;
    valueInterval = graph::niceStep(least);
    a.drawYGrid(canvas, graph::drawnStep(1.5 * t1, -yScale, valueInterval), valueScaleRect,
                valueScaleRect.left + w5 / 4, [&](double v) {
                    return qtText::toQString(platform::formatFloat(numberFormat, v));
                });
}

void TfrxTrendView::drawTimeGrid(GdiCanvas& canvas, const PlotAxes& a) {
    const double xScale = a.xScale();
    const int wt = canvas.textWidth("00:00:00");
    // Finds how many seconds 1.3 label widths cover. For labels of 50 pixels and two hours on 600
    // pixels, xScale is 7200 per day and the result is 780 s, so 1800 is chosen. The candidates
    // must stay in ascending order, as the first that fits wins; beyond 5400 the two hours set
    // above remain.
    double seconds = wt * 1.3 * 86400 / xScale;
    double chosen = 7200;
    for (double candidate : {1, 5, 10, 30, 60, 300, 600, 1800, 3600, 5400})
        if (candidate >= seconds) {
            chosen = candidate;
            break;
        }
    timeInterval = chosen / 86400;
    // Only the time of day is shown; the day is dropped first.
    a.drawXGrid(
        canvas, graph::drawnStep(1.3 * wt, xScale, timeInterval), timeScaleRect, wt,
        timeScaleRect.left - wt / 2, [](double t) {
            return qtText::toQString(platform::formatDateTime("hh:nn:ss", t - std::floor(t)));
        });
}

std::string TfrxTrendView::writeData() const {
    DataTextWriter out;
    // The fields besides the pairs number 11, so 16 covers them.
    out.reserveFields(2 * times.size() + 16);
    out.writeInt(static_cast<std::int64_t>(times.size()));
    for (std::size_t i = 0; i < times.size(); ++i) {
        out.writeDouble(times[i]);
        out.writeDouble(values[i]);
    }
    for (double v : {timeInterval, valueInterval, minTime, maxTime, minValue, maxValue})
        out.writeDouble(v);
    out.writeText(numberFormat, kFormatLength);
    out.writeText(title, kTitleLength);
    out.writeInt(color);
    out.writeInt(style);
    return out.text();
}

// The order must match writeData. Reading stops at the first failed pair, and the places not
// reached stay zero in two vectors of equal length.
void TfrxTrendView::readData() {
    DataTextReader in(Persistidor);
    int count = 0;
    in.readCount(count, 4);
    times.assign(static_cast<std::size_t>(count), 0.0);
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (int i = 0; i < count && in.ok(); ++i) in.readDouble(times[i]) && in.readDouble(values[i]);
    for (double* v : {&timeInterval, &valueInterval, &minTime, &maxTime, &minValue, &maxValue})
        in.readDouble(*v);
    in.readText(numberFormat, kFormatLength);
    in.readText(title, kTitleLength);
    // The colour goes through an int because the reader fills one; it is replaced only if the read
    // succeeds.
    int c = static_cast<int>(color);
    if (in.readInt(c)) color = static_cast<std::uint32_t>(c);
    in.readInt(style);
}

}  // namespace report

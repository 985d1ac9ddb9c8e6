#include "report/PlotAxes.h"

#include "components/SeriesPainter.h"
#include "report/ViewMath.h"

namespace report {

bool PlotAxes::usable() const { return maxX - minX > 0 && maxY - minY > 0 && !plot.isEmpty(); }

int PlotAxes::x(double value) const {
    return plot.left + ViewMath::round((value - minX) * xScale());
}

int PlotAxes::y(double value) const {
    return plot.bottom + ViewMath::round((value - minY) * yScale());
}

void PlotAxes::drawSeries(GdiCanvas& canvas, const std::vector<double>& xs,
                          const std::vector<double>& ys, QColor color, bool bars) const {
    if (!usable() || xs.size() != ys.size()) return;
    SeriesPainter series;
    series.key = [&](int i) { return xs[static_cast<std::size_t>(i)]; };
    series.value = [&](int i) { return ys[static_cast<std::size_t>(i)]; };
    series.xOf = [this](double v) { return x(v); };
    series.yOf = [this](double v) { return y(v); };
    series.count = static_cast<int>(xs.size());
    series.start = minX;
    series.end = maxX;
    series.dt = 1 / xScale();
    series.color = color;
    if (bars)
        series.drawBars(canvas);
    else
        series.drawLines(canvas);
}

}  // namespace report

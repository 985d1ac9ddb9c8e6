#include "report/SeriesPainter.h"

#include <algorithm>

#include "report/ViewMath.h"

namespace report {

SeriesPainter::SeriesPainter(const Axes& a, const std::vector<double>& t,
                             const std::vector<double>& v)
    : axes(a), times(t), values(v) {
    xScale = (a.plot.right - a.plot.left) / (a.maxTime - a.minTime);
    yScale = (a.plot.top - a.plot.bottom) / (a.maxValue - a.minValue);
    px = 1 / xScale;
}

bool SeriesPainter::usable() const {
    return axes.maxTime - axes.minTime > 0 && axes.maxValue - axes.minValue > 0 &&
           axes.plot.left < axes.plot.right && axes.plot.top < axes.plot.bottom &&
           times.size() == values.size();
}

int SeriesPainter::X(int k) const {
    return axes.plot.left + ViewMath::trunc((times[k] - axes.minTime) * xScale + 0.5);
}

int SeriesPainter::Y(double v) const {
    return axes.plot.bottom + ViewMath::trunc((v - axes.minValue) * yScale + 0.5);
}

int SeriesPainter::firstIndex() const {
    int count = static_cast<int>(times.size());
    int i = 0;
    while (i < count - 1 && times[i + 1] < axes.minTime) ++i;
    return i;
}

int SeriesPainter::run(int i, double& low, double& high) const {
    int count = static_cast<int>(times.size());
    low = high = values[i];
    int j = i + 1;
    for (; j < count && times[j] - times[i] < px; ++j) {
        low = std::min(low, values[j]);
        high = std::max(high, values[j]);
    }
    return j;
}

void SeriesPainter::drawLine(ViewPainter& p, const QColor& color) const {
    if (!usable()) return;
    p.setPen(color, 1);
    int count = static_cast<int>(times.size());
    for (int i = firstIndex(); i < count - 1 && times[i] < axes.maxTime;) {
        if (times[i + 1] - times[i] >= px) {
            QPoint a(X(i), Y(values[i])), b(X(i + 1), Y(values[i + 1]));
            if (a == b)
                p.setPixel(a.x(), a.y(), color);
            else
                p.line(a.x(), a.y(), b.x(), b.y());
            ++i;
            continue;
        }
        double low, high;
        int j = run(i, low, high);
        if (Y(low) == Y(high))
            p.setPixel(X(i), Y(low), color);
        else
            p.line(X(i), Y(low), X(i), Y(high));
        i = std::max(j - 1, i + 1);  // a time that compares with none (NaN) still moves on
    }
}

void SeriesPainter::drawBars(ViewPainter& p, const QColor& color) const {
    if (!usable()) return;
    p.setPen(color, 1);
    p.setBrush(color);
    int count = static_cast<int>(times.size());
    int y0 = Y(0);
    for (int i = firstIndex(); i < count - 1 && times[i] < axes.maxTime;) {
        if (times[i + 1] - times[i] >= px) {
            p.fillRect(X(i), std::min(y0, Y(values[i])), X(i + 1), std::max(y0, Y(values[i])));
            ++i;
            continue;
        }
        double low, high;
        int j = run(i, low, high);
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        p.line(X(i), y0, X(i), Y(low));
        p.line(X(i), y0, X(i), Y(high));
        i = std::max(j - 1, i + 1);  // a time that compares with none (NaN) still moves on
    }
}

}  // namespace report

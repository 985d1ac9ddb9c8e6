/*
 * Paints the average beat picture in layers: background, grid, trace, cursors, then the
 * measurement box. The plot steps share one rectangle and one time scale, plot width over
 * duration, so the duration must be above zero, which drawAverageBeatScene checks. The trace is
 * turned into pixel offsets before averageBaseline places it, and the cursor labels are measured
 * before averageLabelLines stacks them.
 */
#include "views/AverageBeatDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/GdiCanvas.h"
#include "platform/qtcore/QtText.h"

namespace {

constexpr int kSilver = 0xC0C0C0;
// Far beyond any screen, small enough that no pixel arithmetic overflows.
constexpr double kCoordinateLimit = 1 << 24;

// The clamp comes before the cast, because converting a double outside the int range is undefined.
int pixel(double value) {
    return static_cast<int>(std::trunc(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

// Vertical and horizontal lines `spacing` px apart across the plot.
void gridLines(GdiCanvas& canvas, QRect plot, double spacing) {
    const int w = plot.width(), h = plot.height();
    // Each position is worked out from j, so rounding does not add up across the plot. The spacing
    // must be above zero or the loop would not end.
    for (int j = 0; j * spacing < w; ++j) {
        const int x = plot.left() + pixel(j * spacing + 0.5);
        canvas.line(x, plot.top(), x, plot.top() + h);
    }
    for (int j = 0; j * spacing < h; ++j) {
        const int y = plot.top() + pixel(j * spacing + 0.5);
        canvas.line(plot.left(), y, plot.left() + w, y);
    }
}

void gridDots(GdiCanvas& canvas, QRect plot, double spacing, QColor color) {
    for (int i = 0; i * spacing < plot.width(); ++i)
        for (int j = 0; j * spacing < plot.height(); ++j)
            canvas.setPixel(plot.left() + pixel(i * spacing + 0.5),
                            plot.top() + pixel(j * spacing + 0.5), color);
}

}  // namespace

QRect averagePlotRect(QRect picture) {
    QRect plot = picture;
    plot.setRight(picture.right() - AverageBeatScene::kBoxWidth);
    return plot.width() > 0 ? plot : QRect();
}

void drawAverageBeatScene(QPainter& painter, QRect picture, const AverageBeatScene& scene) {
    painter.fillRect(picture, toQColor(scene.background));
    const QRect plot = averagePlotRect(picture);
    // Once the plot is drawn, samples and cursors are dereferenced without a null check, so both
    // must be set; measurements may be null.
    if (!plot.isEmpty() && scene.duration > 0) {
        GdiCanvas canvas(painter);
        drawAverageGrid(canvas, plot, scene.duration, scene.grid);
        drawAverageSignal(canvas, plot, scene);
        drawAverageCursors(canvas, plot, scene);
    }
    if (scene.measurements != nullptr)
        drawAverageMeasurements(painter, picture, *scene.measurements);
}

void drawAverageGrid(GdiCanvas& canvas, QRect plot, double duration, int gridColor) {
    // Pixels per 0.2 s: a 500 px plot of a 1 s beat gives 100 px major and 20 px minor squares.
    const double major = 0.2 * plot.width() / duration;
    const double minor = 0.2 * major;
    canvas.setPen(toQColor(gridColor));
    if (major >= 50) {
        canvas.setPen(toQColor(gridColor), 1, Qt::DotLine);
        gridLines(canvas, plot, minor);
        canvas.setPen(toQColor(kSilver));
    } else if (major >= 20) {
        gridDots(canvas, plot, minor, toQColor(gridColor));
    }
    if (major >= 10) gridLines(canvas, plot, major);
}

// One millivolt is 1 / scale cm high, one centimetre two major squares.
void drawAverageSignal(GdiCanvas& canvas, QRect plot, const AverageBeatScene& scene) {
    const std::vector<double>& a = *scene.samples;
    const int n = static_cast<int>(a.size());
    if (n == 0) return;
    // Two 0.2 s squares make a centimetre, so the height uses the same pixel scale as the time
    // axis: 200 px per cm for 500 px and 1 s.
    const double pxPerCm = 2 * 0.2 * plot.width() / scene.duration;
    const double f = scene.channelRange / scene.scale;
    const long long w = plot.width();
    std::vector<int> offsets(static_cast<std::size_t>(n));
    // With 200 px per cm, a range of 2 mV, scale 1 and 8 bits, a sample of 64 gives 25600 >> 8 =
    // 100, stored as -100 because y grows downwards. The shift divides by the number of sample
    // steps and is bounded to keep it valid for an int.
    for (int i = 0; i < n; ++i)
        offsets[static_cast<std::size_t>(i)] =
            -(pixel(pxPerCm * f * a[static_cast<std::size_t>(i)]) >>
              std::clamp(scene.resolutionBits, 0, 30));
    const auto [highest, lowest] = std::minmax_element(offsets.begin(), offsets.end());
    const int baseline = averageBaseline(plot, *highest, *lowest);
    canvas.painter().setClipRect(plot);
    canvas.setPen(toQColor(scene.signal));
    for (int i = 0; i < n; ++i) {
        // The product is taken in long long, so i * w does not overflow int.
        const int x = plot.left() + static_cast<int>(i * w / n);
        const int y = baseline + offsets[static_cast<std::size_t>(i)];
        if (i == 0)
            canvas.moveTo(x, y);
        else
            canvas.lineTo(x, y);
    }
    // The cursors are drawn next and their labels may reach past the plot, so the clip must not
    // stay on.
    canvas.painter().setClipping(false);
}

// Take a plot with top 0 and height 200, so middle 100 and bottom 199. Offsets -150 to 20 give
// baseline 150, offsets -10 to 120 give 79, and offsets -250 to 30, taller than the plot, give
// 169.
int averageBaseline(QRect plot, int highest, int lowest) {
    const int middle = plot.top() + plot.height() / 2;
    // Taller than the plot: everything from the lowest point up, as much of
    // the tallest wave as the plot holds, the baseline in view.
    if (lowest - highest >= plot.height())
        return std::clamp(plot.bottom() - lowest, plot.top(), plot.bottom());
    // The shift that brings the top inside moves the bottom no further out.
    if (middle + highest < plot.top()) return plot.top() - highest;
    if (middle + lowest > plot.bottom()) return plot.bottom() - lowest;
    return middle;
}

std::vector<int> averageLabelLines(const std::vector<std::pair<int, int>>& spans) {
    constexpr int kGap = 4;
    std::vector<int> lineEnds;  // right x of the last label on each line
    std::vector<int> lines;
    for (const auto& [left, right] : spans) {
        std::size_t line = 0;
        while (line < lineEnds.size() && left < lineEnds[line] + kGap) ++line;
        if (line == lineEnds.size()) lineEnds.push_back(right);
        lineEnds[line] = right;
        lines.push_back(static_cast<int>(line));
    }
    return lines;
}

// Cursors lie close together (J 10 ms from QRSf at the start): a label that
// would write over one to its left goes up a line.
void drawAverageCursors(GdiCanvas& canvas, QRect plot, const AverageBeatScene& scene) {
    const int w = plot.width(), h = plot.height();
    QFont font = canvas.painter().font();
    struct Placed {
        int index, x;
    };
    std::vector<Placed> shown;
    for (int i = 0; i < kCursorCount; ++i) {
        const AverageCursorData& cursor = (*scene.cursors)[static_cast<std::size_t>(i)];
        if (cursor.visible)
            shown.push_back({i, plot.left() + pixel(w * cursor.time / scene.duration)});
    }
    // Sorted by x for averageLabelLines; the stable sort keeps cursors at the same x in index
    // order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Placed& a, const Placed& b) { return a.x < b.x; });
    std::vector<std::pair<int, int>> spans;
    for (const Placed& placed : shown) {
        // Bold text can be wider, so a label is measured in the weight it is drawn with.
        font.setBold(placed.index == scene.selectedCursor);
        canvas.setFont(font);
        const QString label =
            qtText::toQString((*scene.cursors)[static_cast<std::size_t>(placed.index)].label);
        spans.emplace_back(placed.x + 2, placed.x + 2 + canvas.textWidth(label));
    }
    const std::vector<int> lines = averageLabelLines(spans);
    const int lineHeight = canvas.textHeight("Xg");
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const AverageCursorData& cursor =
            (*scene.cursors)[static_cast<std::size_t>(shown[k].index)];
        const bool selected = shown[k].index == scene.selectedCursor;
        canvas.setPen(toQColor(cursor.color), selected ? 2 : 1);
        canvas.line(shown[k].x, plot.top() + h, shown[k].x, plot.top());
        font.setBold(selected);
        canvas.setFont(font);
        canvas.setTextColor(toQColor(cursor.color));
        canvas.textOut(shown[k].x + 2, plot.top() + h - 20 - lines[k] * lineHeight,
                       qtText::toQString(cursor.label));
    }
}

void drawAverageMeasurements(QPainter& painter, QRect picture,
                             const AverageMeasurements& measurements) {
    const int r = picture.right(), t = picture.top();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRoundedRect(QRect(r - 160, t + 5, 155, 205), 5, 5);
    QFont font = painter.font();
    const QFontMetrics metrics(font);
    for (int i = 0; i < kMeasurementCount; ++i) {
        const AverageMeasurementData& row = measurements[static_cast<std::size_t>(i)];
        // drawText places text by its baseline, so the ascent is added to the row's top.
        const int baseline = t + 10 + 15 * i + metrics.ascent();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(r - 155, baseline, qtText::toQString(row.name));
        font.setBold(false);
        painter.setFont(font);
        const QString value = QString::asprintf("%0.3f ", row.value) + qtText::toQString(row.unit);
        painter.drawText(r - 90, baseline, value);
    }
    painter.restore();
}

/*
 * Maps drawing calls with exclusive right and bottom edges onto a QPainter, whose own rules differ
 * by a pixel. The canvas keeps its own copy of the pen, which the pen setters change and then hand
 * to the painter, because rectangle and lineTo look at its style; the brush lives in the painter
 * alone. lineTo goes on from the position that moveTo or the previous lineTo left. paintInto runs
 * a drawing on a temporary canvas over a translated and clipped painter.
 */
#include "components/GdiCanvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <algorithm>
#include <utility>

GdiCanvas::GdiCanvas(QPainter& painter) : p(painter) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBackgroundMode(Qt::TransparentMode);
    setPen(Qt::black);
    clearBrush();
}

GdiCanvas::~GdiCanvas() { p.restore(); }

void GdiCanvas::setPen(QColor color, int width, Qt::PenStyle style) {
    // Flat caps leave out the end pixel of a line (the lineTo rule of the class).
    pen = QPen(color, std::max(width, 1), style, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
}

void GdiCanvas::setPenColor(QColor color) {
    pen.setColor(color);
    p.setPen(pen);
}

// Only the style changes, so a later setPenColor still draws nothing; it takes setPen to bring
// lines back.
void GdiCanvas::clearPen() {
    pen.setStyle(Qt::NoPen);
    p.setPen(pen);
}

void GdiCanvas::setBrush(QColor color, Qt::BrushStyle style) { p.setBrush(QBrush(color, style)); }

void GdiCanvas::clearBrush() { p.setBrush(Qt::NoBrush); }

void GdiCanvas::setXorMode(bool on) {
    // Raster operations need support from the paint engine; without it the call leaves the
    // composition mode as it was.
    if (p.paintEngine() == nullptr || !p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        return;
    }
    p.setCompositionMode(on ? QPainter::RasterOp_SourceXorDestination
                            : QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::fillRect(int left, int top, int right, int bottom, QColor color) {
    if (right <= left || bottom <= top) return;
    p.fillRect(QRect(left, top, right - left, bottom - top), color);
}

void GdiCanvas::rectangle(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    // Fill and outline are separate steps. The brush is copied, because it is taken out of the
    // painter below so that drawRect does not fill again, and is then put back.
    const QBrush brush = p.brush();
    if (brush.style() != Qt::NoBrush)
        p.fillRect(QRect(left, top, right - left, bottom - top), brush);
    if (pen.style() == Qt::NoPen) return;
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen outline of QRect(l, t, w, h) covers w + 1 columns.
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    p.setBrush(brush);
}

void GdiCanvas::moveTo(int x, int y) { position = QPoint(x, y); }

void GdiCanvas::lineTo(int x, int y) {
    const QPoint to(x, y);
    if (to != position && pen.style() != Qt::NoPen) {
        // Qt leaves out the lower or right end of an upright or level line
        // whatever its direction; the rule here leaves out the end point, so a
        // line drawn up or left is drawn as its mirror one pixel further on.
        if (position.x() == x && y < position.y()) {
            // From (5, 9) to (5, 3) this draws (5, 4) to (5, 10), which covers rows 4 to 9: the
            // start is drawn and the end is not.
            p.drawLine(QPoint(x, y + 1), QPoint(x, position.y() + 1));
        } else if (position.y() == y && x < position.x()) {
            p.drawLine(QPoint(x + 1, y), QPoint(position.x() + 1, y));
        } else {
            p.drawLine(position, to);
        }
    }
    // The position moves even when nothing was drawn, so a path stays connected across steps made
    // without a pen.
    position = to;
}

void GdiCanvas::line(int x1, int y1, int x2, int y2) {
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void GdiCanvas::setPixel(int x, int y, QColor color) { p.fillRect(QRect(x, y, 1, 1), color); }

void GdiCanvas::ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void GdiCanvas::polygon(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    p.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void GdiCanvas::frame3D(QRect r, QColor light, QColor dark, int width) {
    int left = r.left(), top = r.top(), right = r.left() + r.width() - 1,
        bottom = r.top() + r.height() - 1;
    // Each pass draws one ring and moves inward, stopping early when the rectangle is used up.
    // Dark edges come after light ones, so the bottom-left and top-right corners end up dark.
    for (int i = 0; i < width && left <= right && top <= bottom; ++i) {
        p.fillRect(QRect(left, top, right - left + 1, 1), light);
        p.fillRect(QRect(left, top, 1, bottom - top + 1), light);
        p.fillRect(QRect(left, bottom, right - left + 1, 1), dark);
        p.fillRect(QRect(right, top, 1, bottom - top + 1), dark);
        ++left, ++top, --right, --bottom;
    }
}

void GdiCanvas::setFont(const QFont& font) { p.setFont(font); }

void GdiCanvas::setTextColor(QColor color) { textColor = color; }

void GdiCanvas::setTextBackground(QColor color) { textBackground = color; }

void GdiCanvas::textOut(int x, int y, const QString& text) {
    const QFontMetrics metrics = p.fontMetrics();
    // A default-constructed QColor is invalid, so no box is filled until a background has been
    // set.
    if (textBackground.isValid()) {
        p.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), textBackground);
    }
    // drawText uses the painter's pen, so the text colour replaces it for this one call and the
    // line pen comes back afterwards.
    const QPen saved = p.pen();
    p.setPen(textColor);
    // drawText places the baseline, not the top: with y 100 and an ascent of 11 the baseline is at
    // 111.
    p.drawText(QPoint(x, y + metrics.ascent()), text);
    p.setPen(saved);
}

int GdiCanvas::textWidth(const QString& text) const {
    return p.fontMetrics().horizontalAdvance(text);
}

int GdiCanvas::textHeight(const QString&) const { return p.fontMetrics().height(); }

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
QColor toQColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {

// The painter's state, restored also when the drawing throws (a read that
// the database folder refused).
class SavedPainterState {
public:
    explicit SavedPainterState(QPainter& painter) : painter(painter) { painter.save(); }
    ~SavedPainterState() { painter.restore(); }
    SavedPainterState(const SavedPainterState&) = delete;
    SavedPainterState& operator=(const SavedPainterState&) = delete;

private:
    QPainter& painter;
};

}  // namespace

void paintInto(QPainter& painter, QRect target, const std::function<void(GdiCanvas&)>& draw) {
    // Declared before the canvas and so destroyed after it: the canvas restores its own state
    // first, then this undoes the translation and the clip.
    const SavedPainterState saved(painter);
    painter.translate(target.topLeft());
    // Set after the translation, so the clip is given in target coordinates starting at (0, 0).
    painter.setClipRect(QRect(QPoint(0, 0), target.size()));
    GdiCanvas canvas(painter);
    draw(canvas);
}

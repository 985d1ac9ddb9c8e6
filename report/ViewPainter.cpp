/*
 * Pen, brush, text colour and current position are kept here and reach the QPainter only when a
 * shape or text is drawn. The font is the exception: it is set on the painter at once, and the
 * text measurements read it back from there. Choose the view font before its style, because
 * setViewFont starts from a new font and drops bold.
 */
#include "report/ViewPainter.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/qt/QtText.h"

namespace report {

ViewPainter::ViewPainter(QPainter& painter) : p(painter), pen(Qt::black), brush(Qt::white) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    pen.setCapStyle(Qt::FlatCap);
}

void ViewPainter::setPen(const QColor& color, int width, Qt::PenStyle style) {
    pen.setColor(color);
    setPenWidth(width);
    pen.setStyle(style);
}

void ViewPainter::setPenStyle(Qt::PenStyle style) { pen.setStyle(style); }

// Qt treats width 0 as a special cosmetic pen, so the width is held at 1 or more.
void ViewPainter::setPenWidth(int width) { pen.setWidth(std::max(1, width)); }

void ViewPainter::setBrush(const QColor& color, Qt::BrushStyle style) {
    brush = QBrush(color, style);
}

void ViewPainter::setBrushStyle(Qt::BrushStyle style) { brush.setStyle(style); }

void ViewPainter::setViewFont(bool printing, double scaleY) {
    QFont font("Arial");
    // Points follow the resolution of the paper device, while pixels follow only the view's scale.
    if (printing)
        font.setPointSize(8);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::trunc(10 * scaleY))));
    p.setFont(font);
}

void ViewPainter::setFontStyle(bool bold, const QColor& color) {
    QFont font = p.font();
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    p.setFont(font);
    textColor = color;
}

void ViewPainter::moveTo(int x, int y) { position = QPoint(x, y); }

void ViewPainter::lineTo(int x, int y) {
    line(position.x(), position.y(), x, y);
    position = QPoint(x, y);
}

void ViewPainter::line(int x1, int y1, int x2, int y2) {
    if (pen.style() == Qt::NoPen) return;
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

void ViewPainter::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The fill comes first so that the outline lies on top of it.
    if (brush.style() != Qt::NoBrush) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush);
    if (pen.style() == Qt::NoPen || x2 - x1 < 1 || y2 - y1 < 1) return;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline from drawRect reaches one pixel beyond the given width and height. For
    // corners (0, 0) and (10, 5) it gets 9 by 4, which ends on column 9 and row 4 like the fill.
    p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void ViewPainter::fillRect(int x1, int y1, int x2, int y2) {
    // Only the brush colour counts here, so this fills solidly even with a clear brush, and the
    // corners are not put in order.
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush.color());
}

void ViewPainter::polygon(const QPolygon& points) {
    p.setPen(pen.style() == Qt::NoPen ? QPen(Qt::NoPen) : pen);
    p.setBrush(brush);
    p.drawPolygon(points);
}

void ViewPainter::setPixel(int x, int y, const QColor& color) {
    p.fillRect(QRect(x, y, 1, 1), color);
}

void ViewPainter::textOut(int x, int y, const std::string& text) {
    QFontMetrics metrics(p.font(), p.device());
    p.setPen(textColor);
    // drawText expects the baseline, so the ascent moves y down from the top of the cell.
    p.drawText(QPoint(x, y + metrics.ascent()), qtText::toQString(text));
}

int ViewPainter::textWidth(const std::string& text) const {
    return QFontMetrics(p.font(), p.device()).horizontalAdvance(qtText::toQString(text));
}

int ViewPainter::textHeight(const std::string&) const {
    return QFontMetrics(p.font(), p.device()).height();
}

QRect ViewPainter::clipRect() const {
    if (!p.hasClipping()) return p.viewport();
    // Rounds outward, so a partly covered pixel still belongs to the clip.
    return p.clipBoundingRect().toAlignedRect();
}

}  // namespace report

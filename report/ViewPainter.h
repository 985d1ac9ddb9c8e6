#pragma once

#include <QFont>
#include <QPainter>
#include <string>

namespace report {

// The drawing calls of the report views over a QPainter, in device pixels
// with GDI's conventions: a rectangle from (x1, y1) to (x2, y2) covers
// x1..x2-1 and y1..y2-1, outlined with the pen (unless clear) and filled
// with the brush (unless clear); text is placed by the top-left corner of
// its cell; a current position serves moveTo/lineTo. Colours are RGB.
// Antialiasing stays off. The painter is borrowed; its state is changed.
class ViewPainter {
public:
    explicit ViewPainter(QPainter& painter);

    void setPen(const QColor& color, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    void setPenStyle(Qt::PenStyle style);
    void setPenWidth(int width);
    // Qt::NoBrush for a clear brush.
    void setBrush(const QColor& color, Qt::BrushStyle style = Qt::SolidPattern);
    void setBrushStyle(Qt::BrushStyle style);
    // "Arial" as the views ask: 8 points for paper, else a character height
    // of max(1, trunc(10 * scaleY)) pixels.
    void setViewFont(bool printing, double scaleY);
    void setFontStyle(bool bold, const QColor& color = Qt::black);

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    void fillRect(int x1, int y1, int x2, int y2);
    void polygon(const QPolygon& points);
    void setPixel(int x, int y, const QColor& color);
    void textOut(int x, int y, const std::string& text);

    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;
    QRect clipRect() const;

    QPainter& painter() { return p; }

private:
    QPainter& p;
    QPen pen;
    QBrush brush;
    QColor textColor = Qt::black;
    QPoint position;
};

}  // namespace report

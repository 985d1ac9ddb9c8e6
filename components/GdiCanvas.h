#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// Drawing with the pixel rules the display components and the report views
// share, on any QPainter (screen image, PDF, printer) with antialiasing off:
// - lineTo leaves out the end pixel, whichever way the line runs, and draws
//   nothing for a zero-length step;
// - rectangle(l, t, r, b) and fillRect cover the columns l..r-1 and rows
//   t..b-1; the brush fills the inside, the pen outlines it; rectangle takes
//   its corners in either order, fillRect draws nothing for reversed ones;
// - a pen is at least one pixel wide;
// - hatch brushes leave the background between their lines untouched;
// - colours are Windows-style values 0x00BBGGRR (see toQColor).
// The canvas does not own the painter; it saves the painter's state on
// construction and restores it on destruction.
class GdiCanvas {
public:
    explicit GdiCanvas(QPainter& painter);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    QPainter& painter() { return p; }

    // Pen used by lineTo, rectangle outlines, ellipses and polygons.
    void setPen(QColor color, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    void setPenColor(QColor color);
    void clearPen();
    // Brush used by rectangle, ellipse and polygon fills; Qt::NoBrush clears.
    void setBrush(QColor color, Qt::BrushStyle style = Qt::SolidPattern);
    void clearBrush();
    // Exclusive-or drawing of the pen (lines) where the device supports it.
    void setXorMode(bool on);

    void fillRect(int left, int top, int right, int bottom, QColor color);
    void rectangle(int left, int top, int right, int bottom);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void setPixel(int x, int y, QColor color);
    void ellipse(int left, int top, int right, int bottom);
    void polygon(const std::vector<QPoint>& points);
    // Three-dimensional frame of `width` nested rectangles inside r: top and
    // left edges in `light`, bottom and right in `dark`.
    void frame3D(QRect r, QColor light, QColor dark, int width);

    void setFont(const QFont& font);
    void setTextColor(QColor color);
    // Text box background for textOut; an invalid colour leaves it clear.
    void setTextBackground(QColor color);
    // Text with its top-left corner at (x, y).
    void textOut(int x, int y, const QString& text);
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;

private:
    QPainter& p;
    QPen pen;
    QPoint position;
    QColor textColor = Qt::black;
    QColor textBackground;
};

// Runs draw on a canvas whose origin is the target's top-left corner and
// whose drawing is clipped to the target; the painter's state is restored.
void paintInto(QPainter& painter, QRect target, const std::function<void(GdiCanvas&)>& draw);

// A Windows-style colour value 0x00BBGGRR as a Qt colour.
QColor toQColor(int bgr);

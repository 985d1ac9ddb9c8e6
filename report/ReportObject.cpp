/*
 * Gives report objects their shared drawing path: the subclass paints its content, then the frame
 * and shadow go around it. Both start from absLeft and absTop, scaled and offset by the draw
 * context, so an object must have its sheet position before it is drawn. Content can be painted in
 * report units after enterUnits, while the frame is always laid out in whole device pixels.
 */
#include "report/ReportObject.h"

#include <QPainter>
#include <cmath>

namespace report {

std::unique_ptr<ReportObject> ReportObject::splitAt(double) { return nullptr; }

void ReportObject::draw(const ReportDrawContext& context) {
    // Undoes the transform, pen or hints that drawContent leaves on the painter; without it
    // drawFrame's pixel coordinates would be scaled a second time after enterUnits.
    context.painter.save();
    drawContent(context);
    context.painter.restore();
    drawFrame(context);
}

QRect ReportObject::pixelRect(const ReportDrawContext& c) const {
    // Each edge is rounded by itself and the size taken as the difference, so neighbours meet on
    // one pixel: at scale 1.5 and offset 0, left 1 and width 1 span 2 to 3, and a box at left 2
    // starts at 3.
    int x = static_cast<int>(std::lround(absLeft * c.scaleX + c.offsetX));
    int y = static_cast<int>(std::lround(absTop * c.scaleY + c.offsetY));
    int right = static_cast<int>(std::lround((absLeft + width) * c.scaleX + c.offsetX));
    int bottom = static_cast<int>(std::lround((absTop + height) * c.scaleY + c.offsetY));
    if (frame.shadow) {
        right -= static_cast<int>(std::lround(frame.shadowWidth * c.scaleX));
        bottom -= static_cast<int>(std::lround(frame.shadowWidth * c.scaleY));
    }
    return QRect(x, y, right - x, bottom - y);
}

void ReportObject::enterUnits(const ReportDrawContext& c) const {
    c.painter.translate(absLeft * c.scaleX + c.offsetX, absTop * c.scaleY + c.offsetY);
    c.painter.scale(c.scaleX, c.scaleY);
}

void ReportObject::drawFrame(const ReportDrawContext& c) const {
    if (!frame.sides && !frame.shadow) return;
    QPainter& p = c.painter;
    p.save();
    QRect r = pixelRect(c);
    if (frame.shadow) {
        int sx = static_cast<int>(std::lround(frame.shadowWidth * c.scaleX));
        int sy = static_cast<int>(std::lround(frame.shadowWidth * c.scaleY));
        // QRect's right() and bottom() are the last pixels inside the box, hence the + 1.
        p.fillRect(QRect(r.right() + 1, r.top() + sy, sx, r.height()), frame.shadowColor);
        p.fillRect(QRect(r.left() + sx, r.bottom() + 1, r.width(), sy), frame.shadowColor);
    }
    QPen pen(frame.color);
    pen.setWidthF(std::max(1.0, frame.width * c.scaleX));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
    int x2 = r.x() + r.width(), y2 = r.y() + r.height();
    if (frame.sides & ReportFrame::Left) p.drawLine(r.x(), r.y(), r.x(), y2);
    if (frame.sides & ReportFrame::Top) p.drawLine(r.x(), r.y(), x2, r.y());
    if (frame.sides & ReportFrame::Right) p.drawLine(x2, r.y(), x2, y2);
    if (frame.sides & ReportFrame::Bottom) p.drawLine(r.x(), y2, x2, y2);
    p.restore();
}

}  // namespace report

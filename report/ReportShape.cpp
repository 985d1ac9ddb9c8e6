/*
 * Paints one outlined shape inside the object's box.
 */
#include "report/ReportShape.h"

#include <QPainter>

namespace report {

std::unique_ptr<ReportObject> ReportShape::clone() const {
    return std::make_unique<ReportShape>(*this);
}

void ReportShape::drawContent(const ReportDrawContext& context) {
    enterUnits(context);
    QPainter& p = context.painter;
    QPen pen(color);
    pen.setWidthF(penWidth);
    p.setPen(pen);
    p.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    // Qt centres the stroke on the outline, so the shape is inset by half a pen: width 100 with a
    // pen of 4 runs from 2 to 98.
    QRectF box(penWidth / 2, penWidth / 2, width - penWidth, height - penWidth);
    if (kind == Kind::Ellipse)
        p.drawEllipse(box);
    else if (kind == Kind::RoundRectangle)
        p.drawRoundedRect(box, width / 8, width / 8);
    else
        p.drawRect(box);
}

}  // namespace report

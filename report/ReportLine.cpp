/*
 * Draws a line across the object's box and copies itself, colour and pen width included, through
 * clone().
 */
#include "report/ReportLine.h"

#include <QPainter>

namespace report {

std::unique_ptr<ReportObject> ReportLine::clone() const {
    return std::make_unique<ReportLine>(*this);
}

void ReportLine::drawContent(const ReportDrawContext& context) {
    enterUnits(context);
    QPen pen(color);
    pen.setWidthF(penWidth);
    // A flat cap ends the line exactly at its corners; QPen's default square cap would lengthen
    // each end by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    context.painter.setPen(pen);
    context.painter.drawLine(QPointF(0, 0), QPointF(width, height));
}

}  // namespace report

/*
 * Draws the sheet's objects in list order, so later ones cover earlier ones, each between its own
 * save and restore.
 */
#include "report/SheetRenderer.h"

#include <QPainter>

namespace report {

void SheetRenderer::draw(PreparedSheet& sheet, QPainter& painter, double dotsPerInch, bool printing,
                         double offsetX, double offsetY) {
    // At 300 dpi a report unit is 3.125 device pixels.
    double scale = dotsPerInch / 96.0;
    ReportDrawContext context{painter, scale, scale, offsetX, offsetY, printing};
    for (auto& object : sheet.objects) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        object->draw(context);
        painter.restore();
    }
}

}  // namespace report

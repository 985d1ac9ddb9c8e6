/*
 * Moves a graphic view into a prepared page as text and draws it from there. preparedCopy stores
 * what writeData returns, and the copy's first draw restores it through readData; drawContent then
 * sets clip and font for the drawData of the class.
 */
#include "report/TfrxCustomGraphicView.h"

#include <algorithm>
#include <cmath>

#include "report/ViewRegistry.h"

namespace report {

// The text goes straight into the fresh view: a full-disclosure or trend
// text runs to megabytes, and this object is a per-print copy about to go.
std::unique_ptr<ReportObject> TfrxCustomGraphicView::preparedCopy() {
    auto fresh = ViewRegistry::create(className());
    auto* view = dynamic_cast<TfrxCustomGraphicView*>(fresh.get());
    // A class the registry cannot create as a graphic view is cloned whole, with its text.
    if (!view) {
        Persistidor = writeData();
        return clone();
    }
    // Copies only the base part; the view's own fields stay at their defaults until readData fills
    // them.
    view->ReportObject::operator=(*this);
    view->Persistidor = writeData();
    view->EstaVacio = true;
    carryInto(*view);
    return fresh;
}

std::string TfrxCustomGraphicView::Diff(const std::string& engineDiff) {
    Persistidor = writeData();
    return " " + engineDiff + " Persistidor=\"" + Persistidor + "\"";
}

void TfrxCustomGraphicView::draw(const ReportDrawContext& context) {
    // A width of 360 units gives 100 mm. The bounds are set before readData runs.
    constexpr long double kPerMm = 1.0L / 3.6L;
    leftMM = static_cast<double>(left * kPerMm);
    topMM = static_cast<double>(top * kPerMm);
    widthMM = static_cast<double>(width * kPerMm);
    heightMM = static_cast<double>(height * kPerMm);
    if (EstaVacio) {
        readData();
        EstaVacio = false;
    }
    ReportObject::draw(context);
}

void TfrxCustomGraphicView::drawContent(const ReportDrawContext& context) {
    scaleX = context.scaleX;
    scaleY = context.scaleY;
    QRect r = pixelRect(context);
    context.painter.setClipRect(r, Qt::IntersectClip);
    GdiCanvas canvas(context.painter);
    canvas.setFont(viewFont(context.printing, context.scaleY));
    drawData(canvas, r);
}

// Default picture for classes without their own: a red frame with one diagonal.
void TfrxCustomGraphicView::drawData(GdiCanvas& canvas, const QRect& r) {
    canvas.clearBrush();
    canvas.setPen(QColor(255, 0, 0));
    canvas.rectangle(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    canvas.line(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// On screen a scaleY of 1.25 gives 12 pixels; 0.05 would give 0, which Qt rejects, hence the
// minimum of 1.
QFont TfrxCustomGraphicView::viewFont(bool printing, double scaleY) {
    QFont font("Arial");
    if (printing)
        font.setPointSize(8);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::trunc(10 * scaleY))));
    return font;
}

void TfrxCustomGraphicView::setFontStyle(GdiCanvas& canvas, bool bold, QColor color) {
    QFont font = canvas.painter().font();
    font.setBold(bold);
    canvas.setFont(font);
    canvas.setTextColor(color);
}

QRect TfrxCustomGraphicView::clipRect(GdiCanvas& canvas) {
    const QPainter& p = canvas.painter();
    if (!p.hasClipping()) return p.viewport();
    // Rounds outwards, so partly covered pixels stay inside.
    return p.clipBoundingRect().toAlignedRect();
}

}  // namespace report

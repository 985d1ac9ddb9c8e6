#include "report/TfrxCustomGraphicView.h"

#include "report/ViewRegistry.h"

namespace report {

// The text goes straight into the fresh view: a full-disclosure or trend
// text runs to megabytes, and this object is a per-print copy about to go.
std::unique_ptr<ReportObject> TfrxCustomGraphicView::preparedCopy() {
    auto fresh = ViewRegistry::create(className());
    auto* view = dynamic_cast<TfrxCustomGraphicView*>(fresh.get());
    if (!view) {
        Persistidor = writeData();
        return clone();
    }
    view->ReportObject::operator=(*this);
    view->Persistidor = writeData();
    view->EstaVacio = true;
    return fresh;
}

std::string TfrxCustomGraphicView::Diff(const std::string& engineDiff) {
    Persistidor = writeData();
    return " " + engineDiff + " Persistidor=\"" + Persistidor + "\"";
}

void TfrxCustomGraphicView::draw(const ReportDrawContext& context) {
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
    ViewPainter painter(context.painter);
    painter.setViewFont(context.printing, context.scaleY);
    drawData(painter, r);
}

void TfrxCustomGraphicView::drawData(ViewPainter& p, const QRect& r) {
    p.setBrushStyle(Qt::NoBrush);
    p.setPen(QColor(255, 0, 0));
    p.rectangle(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    p.line(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

}  // namespace report

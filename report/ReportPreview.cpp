/*
 * Lays sheets out in a grid of one or two columns inside a scroll area and paints those in view.
 * The zoom is either set directly or fitted to the viewport by the mode; sheet positions, scroll
 * ranges and painting all follow from it through pixelsPerUnit. A change of zoom must therefore
 * update the scroll bars before showPage scrolls to a sheet. The size of the first sheet stands
 * for all of them in the layout.
 */
#include "report/ReportPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/door/WaitsRefused.h"
#include "report/SheetRenderer.h"

namespace report {

namespace {

constexpr int kGap = 10;
constexpr std::array<double, 7> kZoomSteps = {0.1, 0.25, 0.5, 0.75, 1, 1.5, 2};

}  // namespace

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void ReportPreview::setSheets(PreparedReport* prepared) {
    sheets = prepared;
    page = 0;
    fitZoom();
    updateScrollBars();
    viewport()->update();
}

int ReportPreview::pageCount() const { return sheets ? static_cast<int>(sheets->size()) : 0; }

QSizeF ReportPreview::sheetSize() const {
    // With no sheets, an A4 size in units (210 x 297 mm at 96 per inch) gives fitZoom something to
    // divide by.
    if (!pageCount()) return QSizeF(793.7, 1122.5);
    return QSizeF(sheets->front().widthUnits, sheets->front().heightUnits);
}

// A unit is 1/96 inch, so zoom 1 gives 1 pixel per unit at 96 dpi and 1.25 at 120 dpi.
double ReportPreview::pixelsPerUnit() const { return zoomFactor * logicalDpiX() / 96.0; }

void ReportPreview::setZoomMode(ZoomMode newMode) {
    mode = newMode;
    if (mode == ZoomMode::Default) zoomFactor = 1;
    fitZoom();
    updateScrollBars();
    showPage(page);
}

void ReportPreview::setZoom(double z) {
    // The mode is left as it is, so in a fitted mode the next resize replaces this zoom.
    zoomFactor = std::clamp(z, 0.05, 10.0);
    updateScrollBars();
    showPage(page);
}

void ReportPreview::zoomIn() {
    // The zoom may lie between steps after a fit: from 0.8 this goes to 1, and zoomOut goes to
    // 0.75.
    for (double step : kZoomSteps)
        if (step > zoomFactor) return setZoom(step);
}

void ReportPreview::zoomOut() {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < zoomFactor) return setZoom(*it);
}

void ReportPreview::fitZoom() {
    QSizeF sheet = sheetSize() * (logicalDpiX() / 96.0);
    QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    if (mode == ZoomMode::PageWidth) zoomFactor = room.width() / sheet.width();
    if (mode == ZoomMode::WholePage)
        zoomFactor = std::min(room.width() / sheet.width(), room.height() / sheet.height());
    // Two sheets side by side need three gaps; room has lost two already, so one more is taken
    // off.
    if (mode == ZoomMode::ManyPages)
        zoomFactor =
            std::min((room.width() - kGap) / (2 * sheet.width()), room.height() / sheet.height());
    // A viewport smaller than the gaps makes room negative, and this floor keeps the zoom
    // positive.
    zoomFactor = std::max(zoomFactor, 0.05);
}

QPoint ReportPreview::sheetOrigin(int index) const {
    QSizeF size = sheetSize() * pixelsPerUnit();
    // In two columns index 3 is column 1, row 1. With sheets 400 x 560 pixels in a viewport 1000
    // wide, the content is 830 wide, left is 85, and the origin is (505, 580).
    int column = index % columns(), row = index / columns();
    int contentWidth = columns() * (static_cast<int>(size.width()) + kGap) + kGap;
    int left = std::max(0, (viewport()->width() - contentWidth) / 2);
    return QPoint(left + kGap + column * (static_cast<int>(size.width()) + kGap),
                  kGap + row * (static_cast<int>(size.height()) + kGap));
}

void ReportPreview::updateScrollBars() {
    QSizeF size = sheetSize() * pixelsPerUnit();
    // Rounds up, so 5 sheets in 2 columns take 3 rows.
    int rows = (pageCount() + columns() - 1) / columns();
    int height = rows * (static_cast<int>(size.height()) + kGap) + kGap;
    int width = columns() * (static_cast<int>(size.width()) + kGap) + kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportPreview::showPage(int index) {
    if (!pageCount()) return;
    page = std::clamp(index, 0, pageCount() - 1);
    // Leaves the gap visible above the sheet. The scroll bar limits the value to its range, so a
    // stale range would stop it at the wrong place.
    verticalScrollBar()->setValue(sheetOrigin(page).y() - kGap);
    viewport()->update();
    emit pageChanged(page);
}

void ReportPreview::first() { showPage(0); }
// Stepping past either end stays on the same page through showPage's clamp, and pageChanged is
// emitted even then.
void ReportPreview::prior() { showPage(page - 1); }
void ReportPreview::next() { showPage(page + 1); }
void ReportPreview::last() { showPage(pageCount() - 1); }

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (mode != ZoomMode::Default) fitZoom();
    updateScrollBars();
}

// The sheets hold what they draw: a paint reads nothing.
void ReportPreview::paintEvent(QPaintEvent* event) {
    const platform::heldCalls::WaitsRefused painting;
    QPainter painter(viewport());
    QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QSizeF size = sheetSize() * pixelsPerUnit();
    for (int i = 0; i < pageCount(); ++i) {
        QRect area(sheetOrigin(i) - scroll, size.toSize());
        if (!area.intersects(event->rect())) continue;
        painter.fillRect(area, Qt::white);
        painter.save();
        painter.setClipRect(area);
        // The renderer takes dots per inch, hence pixels per unit times 96.
        SheetRenderer::draw((*sheets)[i], painter, pixelsPerUnit() * 96.0, false, area.x(),
                            area.y());
        painter.restore();
    }
}

}  // namespace report

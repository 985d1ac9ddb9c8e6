#pragma once

#include <QAbstractScrollArea>

#include "report/PreparedSheet.h"

namespace report {

// Shows prepared sheets one under another (or two side by side) at a zoom,
// with page navigation; the wheel scrolls. Zoom 1 is the sheet at its real
// size on the screen (logical dpi). The sheets are shared with the caller,
// who keeps them alive while they are shown (setSheets(nullptr) releases).
class ReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Default, WholePage, PageWidth, ManyPages };

    explicit ReportPreview(QWidget* parent = nullptr);

    void setSheets(PreparedReport* sheets);
    int pageCount() const;
    int currentPage() const { return page; }  // 0-based

    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return mode; }
    void setZoom(double zoom);
    double zoom() const { return zoomFactor; }
    // The next step of 0.1, 0.25, 0.5, 0.75, 1, 1.5, 2 above or below the
    // current zoom; nothing beyond the ends. The zoom mode is kept.
    void zoomIn();
    void zoomOut();

    void first();
    void prior();
    void next();
    void last();
    void showPage(int index);

    // Pixels per sheet unit on this screen at the current zoom.
    double pixelsPerUnit() const;

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF sheetSize() const;
    int columns() const { return mode == ZoomMode::ManyPages ? 2 : 1; }
    QPoint sheetOrigin(int index) const;
    void fitZoom();
    void updateScrollBars();

    PreparedReport* sheets = nullptr;
    ZoomMode mode = ZoomMode::Default;
    double zoomFactor = 1;
    int page = 0;
};

}  // namespace report

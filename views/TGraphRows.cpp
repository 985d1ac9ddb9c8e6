/*
 * Parents graphics to a scrolled page, re-widens the stretched ones on every resize, and grows the
 * minimum height, which stack uses as its next free top.
 */
#include "views/TGraphRows.h"

#include <algorithm>

void TGraphRows::place(QWidget* graphic, QRect bounds) {
    graphic->setParent(this);
    graphic->setGeometry(bounds);
    graphic->show();
    // QRect::bottom() is top + height - 1: top 100 and height 50 need 150.
    setMinimumHeight(std::max(minimumHeight(), bounds.bottom() + 1));
}

void TGraphRows::placeStretched(QWidget* graphic, QRect bounds, int rightMargin) {
    place(graphic, bounds);
    stretched.push_back({graphic, rightMargin});
    fit(stretched.back());
}

void TGraphRows::stack(QWidget* graphic, int height) {
    placeStretched(graphic, QRect(0, minimumHeight(), 0, height), 0);
}

void TGraphRows::fit(const Stretched& row) {
    QRect bounds = row.graphic->geometry();
    // Width 600, left 10 and margin 20 give 570.
    bounds.setWidth(std::max(width() - bounds.left() - row.rightMargin, 50));
    row.graphic->setGeometry(bounds);
}

void TGraphRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Stretched& row : stretched) fit(row);
}

/*
 * Paints the magnifier pointer into a transparent pixmap and takes the hand from Qt's standard
 * shapes.
 */
#include "components/GraphCursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

QCursor magnifierCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wider white strokes stay visible as a rim around the black ones, which keeps the glass
    // readable on dark backgrounds.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QPoint(8, 8), 6, 6);
    painter.drawLine(13, 13, 22, 22);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QPoint(8, 8), 6, 6);
    painter.drawLine(13, 13, 22, 22);
    painter.end();
    return QCursor(pixmap, 8, 8);
}

QCursor handCursor() { return QCursor(Qt::OpenHandCursor); }

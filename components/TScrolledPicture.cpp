#include "components/TScrolledPicture.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/qtcore/QtText.h"
#include "platform/refusals/FolderLossText.h"

TScrolledPicture::TScrolledPicture(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      orientation(orientation),
      scroll(new QScrollBar(orientation, this)),
      retry(new QTimer(this)) {
    retry->setSingleShot(true);
    retry->setInterval(1000);
    connect(retry, &QTimer::timeout, this, &TScrolledPicture::updateGraphic);
    setFocusPolicy(Qt::StrongFocus);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setRange(0, 0);
    resize(100, 100);
}

QSize TScrolledPicture::pictureSize() const {
    const int w = std::max(width(), 40), h = std::max(height(), 40);
    return orientation == Qt::Horizontal ? QSize(w, h - 20) : QSize(w - 20, h);
}

// Not while the picture is being drawn: it is resized once that drawing
// is over, and drawn again.
bool TScrolledPicture::syncBitmapSize() {
    const QSize wanted = pictureSize();
    if (bitmap.size() == wanted) return false;
    if (drawing) {
        redrawDue = true;
        return false;
    }
    if (orientation == Qt::Horizontal) {
        scroll->setGeometry(0, height() - 20, width(), 20);
    } else {
        scroll->setGeometry(width() - 20, 0, 20, height());
    }
    bitmap = QImage(wanted, QImage::Format_RGB32);
    return true;
}

const QImage& TScrolledPicture::image() {
    if (syncBitmapSize()) updateGraphic();
    return bitmap;
}

// A drawing asked for while one is under way (its reads wait on the
// folder) begins none inside it: the picture is drawn again once that one
// is over.
void TScrolledPicture::updateGraphic() {
    if (drawing) {
        redrawDue = true;
        return;
    }
    do {
        redrawDue = false;
        syncBitmapSize();
        drawOnce();
    } while (redrawDue);
    update();
}

void TScrolledPicture::drawOnce() {
    const QScopedValueRollback nested(drawing, true);
    try {
        const platform::heldFolders::WriteOperation operation;
        QPainter painter(&bitmap);
        drawPicture(painter, bitmap.rect());
        shownNotice.clear();
    } catch (const platform::EFolderUnreachable& refused) {
        shownNotice = platform::folderLossText::notAnsweringNow(refused.folder());
        drawNotice();
        retry->start();
    }
}

// Over whatever the drawing left before its read was refused.
void TScrolledPicture::drawNotice() {
    QPainter painter(&bitmap);
    painter.fillRect(bitmap.rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(bitmap.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     qtText::toQString(shownNotice));
}

// A picture half drawn is not shown: the drawing asks for a paint once it
// is over.
void TScrolledPicture::paintEvent(QPaintEvent*) {
    if (drawing) return;
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap);
}

void TScrolledPicture::resizeEvent(QResizeEvent*) {
    syncBitmapSize();
    resized();
    updateGraphic();
}

void TScrolledPicture::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    changed();
}

void TScrolledPicture::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    changed();
}

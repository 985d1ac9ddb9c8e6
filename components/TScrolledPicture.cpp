#include "components/TScrolledPicture.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/door/HeldFolders.h"
#include "platform/door/WaitsRefused.h"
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

// Places the scroll bar for the control's size; whether the picture shown
// is of another size, which the next drawing, made at the control's size,
// mends (one under way keeps showing the last).
bool TScrolledPicture::placeScrollBar() {
    if (orientation == Qt::Horizontal) {
        scroll->setGeometry(0, height() - 20, width(), 20);
    } else {
        scroll->setGeometry(width() - 20, 0, 20, height());
    }
    return bitmap.size() != pictureSize();
}

const QImage& TScrolledPicture::image() {
    if (placeScrollBar()) updateGraphic();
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
        placeScrollBar();
        drawOnce();
    } while (redrawDue);
    update();
}

// Drawn apart from the picture shown, which takes its place once it is
// whole: while its reads wait, the control shows what it drew last. The
// picture it replaces is let go then: between drawings a control keeps one
// picture, not two (every page's controls stay in memory).
void TScrolledPicture::drawOnce() {
    const QScopedValueRollback nested(drawing, true);
    QImage next(pictureSize(), QImage::Format_RGB32);
    try {
        const platform::heldFolders::WriteOperation operation;
        QPainter painter(&next);
        drawPicture(painter, next.rect());
        shownNotice.clear();
    } catch (const platform::EFolderUnreachable& refused) {
        shownNotice = platform::folderLossText::notAnsweringNow(refused.folder());
        drawNotice(next);
        retry->start();
    }
    bitmap = std::move(next);
}

// Over whatever the drawing left before its read was refused.
void TScrolledPicture::drawNotice(QImage& next) {
    QPainter painter(&next);
    painter.fillRect(next.rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(next.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     qtText::toQString(shownNotice));
}

// The picture drawn last, whole; its data were read before.
void TScrolledPicture::paintEvent(QPaintEvent*) {
    const platform::heldCalls::WaitsRefused painting;
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap);
}

void TScrolledPicture::resizeEvent(QResizeEvent*) {
    placeScrollBar();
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

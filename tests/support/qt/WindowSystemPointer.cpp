/*
 * Feeds mouse events into Qt's window system queue, each with its position both in the top-level
 * window and on the screen. Both entry points go through one helper, which needs the widget's
 * window to have its native handle already.
 */
#include "WindowSystemPointer.h"

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>
#include <QWindow>

namespace {

void tell(QWidget& widget, QPoint at, Qt::MouseButtons down, Qt::MouseButton button,
          QEvent::Type type) {
    QWindow* window = widget.window()->windowHandle();
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, widget.mapTo(widget.window(), at), widget.mapToGlobal(at), down, button, type);
}

}  // namespace

void pointerMovedTo(QWidget& widget, QPoint at) {
    tell(widget, at, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
}

void clickedOn(QWidget& widget) {
    const QPoint middle = widget.rect().center();
    // The move comes first, so the pointer is already over the widget when the button goes down.
    // The third argument is the button state after the event: left at the press, none at the
    // release.
    tell(widget, middle, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    tell(widget, middle, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    tell(widget, middle, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

/*
 * Builds wheel and mouse-move events by hand and delivers them with sendEvent, which runs the
 * widget's handling before it returns, so a test can check the effect on its next line.
 */
#include "components/support/WidgetEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

void sendWheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers, int x, int y) {
    const QPointF pos(x, y);
    QWheelEvent event(pos, widget.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

void sendMouseMove(QWidget& widget, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), widget.mapToGlobal(QPointF(pos)),
                      Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

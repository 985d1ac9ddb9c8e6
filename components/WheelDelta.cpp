/*
 * Reduces a wheel event's two axes to one signed number.
 */
#include "components/WheelDelta.h"

#include <QWheelEvent>

int wheelDelta(const QWheelEvent& event) {
    const QPoint delta = event.angleDelta();
    return delta.y() != 0 ? delta.y() : delta.x();
}

#pragma once

class QWheelEvent;

// The wheel's vertical delta, or the horizontal one when the vertical is 0:
// some systems turn Shift+wheel into horizontal scrolling.
int wheelDelta(const QWheelEvent& event);

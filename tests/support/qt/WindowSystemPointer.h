#pragma once

#include <QPoint>

class QWidget;

// The pointer as the window system tells it: queued for the event loop's
// next pass (a wait's too), where Qt reads it with the rest of the window
// system's events, unlike QTest, which sends it at once. `at` is in the
// widget's own coordinates.
void pointerMovedTo(QWidget& widget, QPoint at);
// A press and release of the left button at the middle of `widget`.
void clickedOn(QWidget& widget);

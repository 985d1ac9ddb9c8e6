#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Sends a mouse move with the buttons held (QTest's move needs a shown window).
void sendMouseMove(QWidget& widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);

// Sends one wheel notch (delta 120 forward, -120 back) at a widget point.
void sendWheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               int x = 10, int y = 10);

#pragma once

#include <QColor>
#include <QRect>

#include "components/GdiCanvas.h"

namespace report {

// Drawing steps that the ECG strip and event strip views share word for word:
// the millimetre grid and the calibration pulse.
class StripDrawing {
public:
    // The grid of big squares of G pixels, at the strip positions of the
    // display controls (strip::gridPositions): when G >= 20, black squares of
    // max(w, 1) + 1 pixels every 0.2 * G pixels; when G >= 10, dotted lines
    // max(w, 1) pixels wide in lineColor every G pixels, the brush left clear.
    static void grid(GdiCanvas& canvas, const QRect& r, double G, int w, QColor lineColor);
    // From (startX, level yl) on, C / D steps of D pixels: up to yh at a
    // quarter, back down at three quarters.
    static void calibration(GdiCanvas& canvas, int x, double startX, double D, double C, int yl,
                            int yh);
};

}  // namespace report

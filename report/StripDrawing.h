#pragma once

#include <QRect>
#include <string>

#include "components/GdiCanvas.h"

namespace report {

// Drawing steps that the ECG strip and event strip views share word for word:
// the millimetre dot grid, the calibration pulse and the date label.
class StripDrawing {
public:
    // Filled squares of max(w, 1) + 1 pixels every 0.2 * G pixels.
    static void dots(GdiCanvas& canvas, const QRect& r, double G, int w);
    // Dotted lines every G pixels in the pen set by the caller.
    static void gridLines(GdiCanvas& canvas, const QRect& r, double G);
    // From (startX, level yl) on, C / D steps of D pixels: up to yh at a
    // quarter, back down at three quarters.
    static void calibration(GdiCanvas& canvas, int x, double startX, double D, double C, int yl,
                            int yh);
    // The short date of a date-time at (x, y).
    static void dateLabel(GdiCanvas& canvas, int x, int y, double dateTime);
};

}  // namespace report

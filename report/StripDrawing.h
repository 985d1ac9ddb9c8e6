#pragma once

#include <QRect>
#include <string>

#include "report/ViewPainter.h"

namespace report {

// Drawing steps that the ECG strip and event strip views share word for word:
// the millimetre dot grid, the calibration pulse, the date label and the
// choice of the time-label step.
class StripDrawing {
public:
    // Filled squares of max(w, 1) + 1 pixels every 0.2 * G pixels.
    static void dots(ViewPainter& p, const QRect& r, double G, int w);
    // Dotted lines every G pixels in the pen set by the caller.
    static void gridLines(ViewPainter& p, const QRect& r, double G);
    // From (startX, level yl) on, C / D steps of D pixels: up to yh at a
    // quarter, back down at three quarters.
    static void calibration(ViewPainter& p, int x, double startX, double D, double C, int yl,
                            int yh);
    // The label step in seconds for s seconds per label: 1, 5, 10, 30, 60.
    static int labelStep(double s);
    // The short date of a date-time at (x, y).
    static void dateLabel(ViewPainter& p, int x, int y, double dateTime);
    // Seconds of t0 to label: the first multiple of step at or after
    // floor(t0), and the last whole second.
    static long long firstLabel(double t0, int step);
};

}  // namespace report

/*
 * Draws the background grid of a strip and a rectangular calibration pulse with plain canvas
 * calls. The two functions are independent and keep no state between calls.
 */
#include "report/StripDrawing.h"

#include <algorithm>
#include <vector>

#include "components/StripGeometry.h"
#include "report/ViewMath.h"

namespace report {

void StripDrawing::grid(GdiCanvas& canvas, const QRect& r, double G, int w, QColor lineColor) {
    const int pen = std::max(w, 1);
    // Small marks at a fifth of the spacing need room: at G = 20 they are 4 apart. Below 20 only
    // the dotted lines remain, and below 10 nothing is drawn.
    if (G >= 20) {
        canvas.clearPen();
        canvas.setBrush(Qt::black);
        const std::vector<int> rows = strip::gridPositions(0.2 * G, r.height());
        for (int a : strip::gridPositions(0.2 * G, r.width()))
            for (int b : rows)
                canvas.rectangle(r.x() + a, r.y() + b, r.x() + a + pen + 1, r.y() + b + pen + 1);
    }
    if (G < 10) return;
    canvas.setPen(lineColor, pen, Qt::DotLine);
    canvas.clearBrush();
    for (int a : strip::gridPositions(G, r.width()))
        canvas.line(r.x() + a, r.y(), r.x() + a, r.y() + r.height());
    for (int b : strip::gridPositions(G, r.height()))
        canvas.line(r.x(), r.y() + b, r.x() + r.width(), r.y() + b);
}

void StripDrawing::calibration(GdiCanvas& canvas, int x, double startX, double D, double C, int yl,
                               int yh) {
    // Written as negations so that NaN is turned away too.
    if (!(D > 0) || !(C > 0)) return;
    int up = ViewMath::trunc(C * 0.25 / D), down = ViewMath::trunc(C * 3 * 0.25 / D);
    int level = yl;
    double position = startX;
    // One pixel per step of D: with C = 8 and D = 1 the trace rises at step 2 and falls at step 6
    // of 8. The fixed cap bounds the loop when D is tiny.
    for (int k = 0; k < C / D && k < 100000; ++k) {
        position += D;
        int px = x + ViewMath::trunc(position);
        canvas.setPixel(px, level, Qt::black);
        if (k == up) {
            canvas.line(px, level, px, yh);
            level = yh;
        }
        if (k == down) {
            canvas.line(px, level, px, yl);
            level = yl;
        }
    }
}

}  // namespace report

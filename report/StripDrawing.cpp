#include "report/StripDrawing.h"

#include <algorithm>

#include "platform/Formatting.h"
#include "platform/qt/QtText.h"
#include "report/ViewMath.h"

namespace report {

void StripDrawing::dots(GdiCanvas& canvas, const QRect& r, double G, int w) {
    canvas.clearPen();
    canvas.setBrush(Qt::black);
    double S = 0.2 * G;
    int size = std::max(w, 1) + 1;
    ViewMath::forEachStep(0, S, [&](double a) {
        if (a >= r.width()) return false;
        int px = r.x() + ViewMath::trunc(a + 0.5);
        ViewMath::forEachStep(0, S, [&](double b) {
            if (b >= r.height()) return false;
            int py = r.y() + ViewMath::trunc(b + 0.5);
            canvas.rectangle(px, py, px + size, py + size);
            return true;
        });
        return true;
    });
}

void StripDrawing::gridLines(GdiCanvas& canvas, const QRect& r, double G) {
    canvas.clearBrush();
    ViewMath::forEachStep(0, G, [&](double a) {
        if (a >= r.width()) return false;
        int px = r.x() + ViewMath::trunc(a + 0.5);
        canvas.line(px, r.y(), px, r.y() + r.height());
        return true;
    });
    ViewMath::forEachStep(0, G, [&](double b) {
        if (b >= r.height()) return false;
        int py = r.y() + ViewMath::trunc(b + 0.5);
        canvas.line(r.x(), py, r.x() + r.width(), py);
        return true;
    });
}

void StripDrawing::calibration(GdiCanvas& canvas, int x, double startX, double D, double C, int yl,
                               int yh) {
    if (!(D > 0) || !(C > 0)) return;
    int up = ViewMath::trunc(C * 0.25 / D), down = ViewMath::trunc(C * 3 * 0.25 / D);
    int level = yl;
    double position = startX;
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

void StripDrawing::dateLabel(GdiCanvas& canvas, int x, int y, double dateTime) {
    canvas.textOut(x, y, qtText::toQString(platform::formatDateTime("ddddd", dateTime)));
}

}  // namespace report

/*
 * Picks a beat's signal colour from its class and draws hatches and selection boxes on a
 * GdiCanvas, leaving the brush cleared but the pen changed, so a caller sets its own pen before
 * drawing further lines.
 */
#include "components/EcgDrawing.h"

#include "components/ColorCode.h"
#include "components/GdiCanvas.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"

namespace ecgdraw {

int beatColor(const TBeat& beat, TBeatClassification* classification, const ColorCode& colors,
              int signalColor) {
    if (classification == nullptr || beat.classId == 0) return signalColor;
    const TBeatClass* cls = classification->getClass(beat.classId);
    return cls != nullptr ? colors.classColor(*cls).value_or(signalColor) : signalColor;
}

void hatch(GdiCanvas& canvas, int x1, int top, int x2, int bottom) {
    // Without a pen rectangle only fills, so the hatch gets no outline.
    canvas.clearPen();
    canvas.setBrush(QColor(0xD0, 0xD0, 0xD0), Qt::BDiagPattern);
    canvas.rectangle(x1, top, x2, bottom);
    canvas.clearBrush();
    canvas.setPen(Qt::black);
}

void selectionBox(GdiCanvas& canvas, int left, int top, int right, int bottom, bool counted,
                  const SelectionStyle& style) {
    canvas.setPen(style.pen, 2);
    canvas.setBrush(style.brush, counted ? Qt::SolidPattern : Qt::DiagCrossPattern);
    canvas.rectangle(left, top, right, bottom);
    canvas.clearBrush();
    if (style.focused && right > left && bottom > top) {
        // This QRect constructor takes inclusive corners, so the exclusive edges lose one: right
        // 50 makes column 49 the last.
        canvas.frame3D(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), style.light,
                       style.dark, 3);
    }
}

}  // namespace ecgdraw

/*
 * Shows a series of values over time, with a selected sample and ranges that the mouse wheel,
 * drags, a rubber band and the keypad can change. These act on the limits in params, which
 * TrendRenderer draws from, while setTimeLimits and setValueLimits also store the copies that
 * reset goes back to. Every selection passes through setSelectedTime, which moves to a sample,
 * redraws and then emits selectTime. Samples must be in ascending time order, as the search and
 * the end times rely on it.
 */
#include "components/TTrendGraphic.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "components/GraphCursors.h"
#include "components/WheelDelta.h"

TTrendGraphic::TTrendGraphic(QWidget* parent) : TGraphPanel(parent, true) {}

void TTrendGraphic::setValues(ITrendValues* values) {
    params.values = values;
    // Replaces the saved time limits too, so reset shows the whole new series; an empty source
    // gives 0 to 0.
    setTimeLimits(startTime(), endTime());
    updateGraphic();
}

void TTrendGraphic::setStyle(TrendStyle style) {
    params.style = style;
    updateGraphic();
}

void TTrendGraphic::setSelectedTime(double t) {
    if (params.values == nullptr || params.values->getCount() <= 0 || t == params.selectedTime)
        return;
    // The last sample whose time is not after t; sample 0 before them all.
    int lo = 0, hi = params.values->getCount() - 1;
    while (lo < hi) {
        // Rounded up so that lo always advances: with lo 2 and hi 3, rounding down would give 2
        // again and never end. For times 0, 10, 20, 30 and t 25, mid is 2, then 3, and sample 2 is
        // left.
        const int mid = lo + (hi - lo + 1) / 2;
        if (params.values->getTime(mid) <= t)
            lo = mid;
        else
            hi = mid - 1;
    }
    params.selectedTime = params.values->getTime(lo);
    params.selectedValue = params.values->getValue(lo);
    updateGraphic();
    emit selectTime();
}

void TTrendGraphic::setTimeLimits(double start, double end) {
    params.startTime = savedStart = start;
    params.endTime = savedEnd = end;
}

void TTrendGraphic::setValueLimits(double minimum, double maximum) {
    params.minValue = savedMin = minimum;
    params.maxValue = savedMax = maximum;
}

void TTrendGraphic::setScaleInterval(double time, double value) {
    timeTick = time;
    valueTick = value;
}

void TTrendGraphic::setNumberFormat(const std::string& format) { params.numberFormat = format; }

void TTrendGraphic::reset() {
    // Undoes drags, bands, wheel and key zooms, and also normalize, which leaves the saved limits
    // alone.
    params.startTime = savedStart;
    params.endTime = savedEnd;
    params.minValue = savedMin;
    params.maxValue = savedMax;
    updateGraphic();
}

void TTrendGraphic::normalize() {
    params.minValue = -valueTick;
    params.maxValue = valueTick;
    ITrendValues* v = params.values;
    if (v == nullptr || v->getCount() <= 0) return;
    double lo = v->getValue(0), hi = lo;
    for (int i = 1; i < v->getCount(); ++i) {
        lo = std::min(lo, v->getValue(i));
        hi = std::max(hi, v->getValue(i));
    }
    params.minValue = lo - valueTick;
    params.maxValue = hi + valueTick;
}

double TTrendGraphic::startTime() const {
    return params.values != nullptr && params.values->getCount() > 0 ? params.values->getTime(0)
                                                                     : 0.0;
}

double TTrendGraphic::endTime() const {
    const int n = params.values != nullptr ? params.values->getCount() : 0;
    return n > 0 ? params.values->getTime(n - 1) : 0.0;
}

void TTrendGraphic::draw(QPainter& painter, QRect target) {
    params.color = color;
    const TrendTicks ticks = TrendRenderer::draw(painter, target, params);
    // A positive tick from the renderer replaces the stored one, so the margin in normalize
    // follows the last drawing; otherwise the old tick stays.
    if (ticks.timeTick > 0) timeTick = ticks.timeTick;
    if (ticks.valueTick > 0) valueTick = ticks.valueTick;
}

void TTrendGraphic::updateCursor(QPoint pos, Qt::KeyboardModifiers modifiers) {
    const graph::Layout l = layout();
    if (l.horizontalScale.contains(pos.x(), pos.y()) ||
        l.verticalScale.contains(pos.x(), pos.y())) {
        paintBox()->setCursor(modifiers.testFlag(Qt::ControlModifier) ? magnifierCursor()
                                                                      : handCursor());
    } else {
        paintBox()->unsetCursor();
    }
}

// Key events carry no mouse position, so it is taken from the screen.
QPoint TTrendGraphic::cursorInBox() const { return paintBox()->mapFromGlobal(QCursor::pos()); }

void TTrendGraphic::paintBoxMousePress(QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    updateCursor(pos, event.modifiers());
    if (startScaleDrag(event)) {
        dragging = true;
    } else if (event.button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        params.band = true;
        // Equal ends mean no band yet, so a press and release without a move leaves the time range
        // alone.
        params.bandStart = params.bandEnd = pos.x();
    }
}

void TTrendGraphic::paintBoxMouseMove(QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    updateCursor(pos, event.modifiers());
    // Control is read at each move, so a drag can change between panning and stretching midway.
    if (dragging) drag(pos, event.modifiers().testFlag(Qt::ControlModifier));
    if (params.band) {
        params.bandEnd = std::clamp(pos.x(), layout().plot.left, layout().plot.right);
        updateGraphic();
    }
}

void TTrendGraphic::drag(QPoint pos, bool stretch) {
    dragRanges(params.startTime, params.endTime, params.minValue, params.maxValue, dragStep(pos),
               stretch);
    updateGraphic();
}

void TTrendGraphic::paintBoxMouseRelease(QMouseEvent& event) {
    updateCursor(event.position().toPoint(), event.modifiers());
    if (params.band && params.bandStart != params.bandEnd) finishBand();
    params.band = false;
    dragging = false;
    updateGraphic();
}

void TTrendGraphic::finishBand() {
    const int from = std::min(params.bandStart, params.bandEnd);
    const int to = std::max(params.bandStart, params.bandEnd);
    // Both times are worked out before either limit changes, because timeAtX reads the limits.
    // With the plot from 50 to 550 and times 0 to 10, a band from 150 to 350 gives 2 to 6; with
    // the start already set to 2, the end would come out as 6.8.
    const double start = timeAtX(from);
    const double end = timeAtX(to);
    params.startTime = start;
    params.endTime = end;
    setSelectedTime((start + end) / 2);
}

double TTrendGraphic::timeAtX(int x) const {
    const graph::Layout l = layout();
    return params.startTime +
           (x - l.plot.left) * (params.endTime - params.startTime) / (l.plot.right - l.plot.left);
}

void TTrendGraphic::paintBoxClick(QPoint pos) {
    const graph::Area plot = layout().plot;
    if (pos.x() > plot.left && pos.x() < plot.right && pos.y() > plot.top &&
        pos.y() < plot.bottom) {
        setSelectedTime(timeAtX(pos.x()));
    }
}

void TTrendGraphic::paintBoxWheel(QWheelEvent& event) {
    const QPoint pos = event.position().toPoint();
    updateCursor(pos, event.modifiers());
    // The step is a distance in pixels, cut to a whole number. On a picture 600 wide showing 0 to
    // 10, a step of 30 shifts by 0.5: to 0.5 to 10.5, or with Shift, where the ends move towards
    // each other, to 0.5 to 9.5. A negative step widens.
    const int step = wheelDelta(event) / 4;
    const bool zoom = event.modifiers().testFlag(Qt::ShiftModifier);
    const graph::Layout l = layout();
    double* low = nullptr;
    double* high = nullptr;
    double shift = 0;
    if (l.horizontalScale.contains(pos.x(), pos.y())) {
        low = &params.startTime, high = &params.endTime;
        shift = (params.endTime - params.startTime) * step / pictureSize().width();
    } else if (l.verticalScale.contains(pos.x(), pos.y())) {
        low = &params.minValue, high = &params.maxValue;
        shift = (params.maxValue - params.minValue) * step / pictureSize().height();
    } else {
        return;
    }
    *low += shift;
    *high += zoom ? -shift : shift;
    updateGraphic();
}

void TTrendGraphic::keyPressEvent(QKeyEvent* event) {
    updateCursor(cursorInBox(), event->modifiers());
    if (!event->modifiers().testFlag(Qt::KeypadModifier)) return;
    const double span = params.endTime - params.startTime;
    double newSpan = 0;
    // With times in days the lower bound is one second. The bounds test the span before the
    // change, so a span of 8 still grows to 12, and only then does minus stop.
    if (event->key() == Qt::Key_Plus && span > 1.0 / 86400)
        newSpan = 0.75 * span;
    else if (event->key() == Qt::Key_Minus && span < 10)
        newSpan = 1.5 * span;
    else
        return;
    // Zooms around the selected time, which brings it to the middle even from outside the range;
    // without a positive one the middle stays put.
    const double centre =
        params.selectedTime > 0 ? params.selectedTime : params.startTime + span / 2;
    params.startTime = centre - newSpan / 2;
    params.endTime = centre + newSpan / 2;
    updateGraphic();
}

void TTrendGraphic::keyReleaseEvent(QKeyEvent* event) {
    updateCursor(cursorInBox(), event->modifiers());
}

/*
 * Keeps the settings of a plot of points and hands them to PlotRenderer at each drawing. A new
 * source or style redraws at once; limits, ticks and formats, also those from normalize, wait for
 * the next updateGraphic. Drags change the same limits that the setters write, and no copy is kept
 * to go back to.
 */
#include "components/TPlotGraphic.h"

#include <QMouseEvent>
#include <algorithm>

TPlotGraphic::TPlotGraphic(QWidget* parent) : TGraphPanel(parent, true) {}

void TPlotGraphic::setValues(IPlotValues* values) {
    params.values = values;
    updateGraphic();
}

void TPlotGraphic::setStyle(PlotStyle style) {
    params.style = style;
    updateGraphic();
}

void TPlotGraphic::setXValueLimits(double minimum, double maximum) {
    params.xMin = minimum;
    params.xMax = maximum;
}

void TPlotGraphic::setYValueLimits(double minimum, double maximum) {
    params.yMin = minimum;
    params.yMax = maximum;
}

void TPlotGraphic::setScaleInterval(double xTick, double yTick) {
    params.xTick = xTick;
    params.yTick = yTick;
}

void TPlotGraphic::setNumberFormat(const std::string& xFormat, const std::string& yFormat) {
    params.xFormat = xFormat;
    params.yFormat = yFormat;
}

void TPlotGraphic::normalize() {
    // The range for no source or no points, set first so that the early return leaves it in place.
    params.yMin = -params.yTick;
    params.yMax = params.yTick;
    IPlotValues* v = params.values;
    if (v == nullptr || v->getCount() <= 0) return;
    double lo = v->getY(0), hi = lo;
    for (int i = 1; i < v->getCount(); ++i) {
        lo = std::min(lo, v->getY(i));
        hi = std::max(hi, v->getY(i));
    }
    // Values 2, 5 and 3 with a tick of 1 give limits 1 to 6. Equal values still get a range two
    // ticks wide.
    params.yMin = lo - params.yTick;
    params.yMax = hi + params.yTick;
}

void TPlotGraphic::draw(QPainter& painter, QRect target) {
    params.color = color;
    PlotRenderer::draw(painter, target, params);
}

void TPlotGraphic::paintBoxMousePress(QMouseEvent& event) {
    if (!startScaleDrag(event)) return;
    stretching = interaction == giZoom;
    panning = !stretching;
}

void TPlotGraphic::paintBoxMouseMove(QMouseEvent& event) {
    if (!panning && !stretching) return;
    dragRanges(params.xMin, params.xMax, params.yMin, params.yMax,
               dragStep(event.position().toPoint()), stretching);
    updateGraphic();
}

void TPlotGraphic::paintBoxMouseRelease(QMouseEvent&) { panning = stretching = false; }

/*
 * Keeps the settings of a plot of value rows and hands them to Plot3DRenderer at each drawing.
 * Setting the source or the style redraws at once, while limits, tick intervals and number formats
 * show only at the next updateGraphic. A drag runs from an accepted press through the moves to the
 * release and writes the upper x and z limits in place, so the limits before it are not kept.
 */
#include "components/TPlot3DGraphic.h"

#include <QMouseEvent>

TPlot3DGraphic::TPlot3DGraphic(QWidget* parent) : TGraphPanel(parent, true) {}

void TPlot3DGraphic::setValues(IPlot3DValues* values) {
    params.values = values;
    updateGraphic();
}

void TPlot3DGraphic::setStyle(Plot3DStyle style) {
    params.style = style;
    updateGraphic();
}

void TPlot3DGraphic::setXValueLimits(double minimum, double maximum) {
    params.xMin = minimum;
    params.xMax = maximum;
}

void TPlot3DGraphic::setYValueLimits(double minimum, double maximum) {
    params.yMin = minimum;
    params.yMax = maximum;
}

void TPlot3DGraphic::setZValueLimits(double minimum, double maximum) {
    params.zMin = minimum;
    params.zMax = maximum;
}

void TPlot3DGraphic::setScaleInterval(double xTick, double yTick, double zTick) {
    params.xTick = xTick;
    params.yTick = yTick;
    params.zTick = zTick;
}

void TPlot3DGraphic::setNumberFormat(const std::string& xFormat, const std::string& yFormat,
                                     const std::string& zFormat) {
    params.xFormat = xFormat;
    params.yFormat = yFormat;
    params.zFormat = zFormat;
}

void TPlot3DGraphic::draw(QPainter& painter, QRect target) {
    params.color = color;
    Plot3DRenderer::draw(painter, target, params);
}

void TPlot3DGraphic::paintBoxMousePress(QMouseEvent& event) {
    if (!startScaleDrag(event)) return;
    stretching = interaction == giZoom;
    panning = !stretching;
}

void TPlot3DGraphic::paintBoxMouseMove(QMouseEvent& event) {
    // A move without a press that startScaleDrag accepted ends here, before dragStep is called.
    if (!panning && !stretching) return;
    const QPoint delta = dragStep(event.position().toPoint());
    // Only the upper limits move: dragging right magnifies x, dragging up magnifies z.
    if (stretching) {
        // The step counts as a share of the whole picture: with a picture 400 wide, 40 to the
        // right takes x limits 0 to 10 down to 0 to 9.
        params.xMax -= (params.xMax - params.xMin) * delta.x() / pictureSize().width();
        params.zMax += (params.zMax - params.zMin) * delta.y() / pictureSize().height();
    }
    updateGraphic();
}

void TPlot3DGraphic::paintBoxMouseRelease(QMouseEvent&) { panning = stretching = false; }

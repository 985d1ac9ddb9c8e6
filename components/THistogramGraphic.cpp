/*
 * Keeps a vector of bin counts, filled by a recount of the source or by single addValue calls, and
 * paints it on request. A recount replaces the vector, and with it any counts added singly.
 * Changing the range recounts without redrawing, so the caller follows it with updateGraphic.
 */
#include "components/THistogramGraphic.h"

THistogramGraphic::THistogramGraphic(QWidget* parent) : TGraphPanel(parent, false) {
    params.bins.assign(static_cast<std::size_t>(HistogramRenderer::binCount(0.0, 1.0, binWidth)),
                       0);
}

void THistogramGraphic::setValues(IHistogramValues* source) {
    values = source;
    recalculate();
    updateGraphic();
}

void THistogramGraphic::clear() { std::fill(params.bins.begin(), params.bins.end(), 0); }

void THistogramGraphic::addValue(double v) {
    const int bin = HistogramRenderer::binOf(v, params.minimum, params.maximum,
                                             static_cast<int>(params.bins.size()));
    if (bin >= 0) ++params.bins[static_cast<std::size_t>(bin)];
}

void THistogramGraphic::recalculate() {
    // With no source the bins keep both their counts and their number.
    if (values == nullptr) return;
    const int count = HistogramRenderer::binCount(params.minimum, params.maximum, binWidth);
    params.bins = HistogramRenderer::countValues(*values, params.minimum, params.maximum, count);
}

void THistogramGraphic::setMinValue(double value) {
    // To move 0..1 up to 2..3 the maximum must go first, as a minimum of 2 is refused while the
    // maximum is 1.
    if (value == params.minimum || !(value < params.maximum)) return;
    params.minimum = value;
    recalculate();
}

void THistogramGraphic::setMaxValue(double value) {
    if (value == params.maximum || !(value > params.minimum)) return;
    params.maximum = value;
    recalculate();
}

void THistogramGraphic::setBinSize(double width) {
    if (width == binWidth || !(width > 0.0)) return;
    binWidth = width;
    recalculate();
    updateGraphic();
}

void THistogramGraphic::draw(QPainter& painter, QRect target) {
    params.color = color;
    if (values != nullptr) {
        HistogramRenderer::draw(painter, target, params);
    } else {
        painter.fillRect(target, Qt::white);
    }
}

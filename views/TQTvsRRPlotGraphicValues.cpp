#include "views/TQTvsRRPlotGraphicValues.h"

#include "model/TTrend.h"

int TQTvsRRPlotGraphicValues::getCount() { return rrTrend != nullptr ? rrTrend->getCount() : 0; }

double TQTvsRRPlotGraphicValues::getX(int i) {
    return rrTrend != nullptr ? rrTrend->getValue(i) : 0.0;
}

// Trends read 0 past their end, so a shorter interval trend is safe.
double TQTvsRRPlotGraphicValues::getY(int i) {
    return intervalTrend != nullptr ? intervalTrend->getValue(i) : 0.0;
}

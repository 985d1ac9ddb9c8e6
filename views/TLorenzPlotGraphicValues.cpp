/*
 * Pairs each interval with its predecessor; getX checks the range for both axes, so point 0 has y
 * 0.0.
 */
#include "views/TLorenzPlotGraphicValues.h"

#include "model/TTrend.h"

int TLorenzPlotGraphicValues::getCount() { return trend != nullptr ? trend->getCount() : 0; }

double TLorenzPlotGraphicValues::getX(int i) {
    return trend != nullptr && i >= 0 && i < trend->getCount() ? trend->getValue(i) : 0.0;
}

double TLorenzPlotGraphicValues::getY(int i) { return getX(i - 1); }

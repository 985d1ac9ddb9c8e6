/*
 * Forwards count and indexed reads straight to the trend; indexes are passed on unchecked.
 */
#include "components/THistogramGraphicValues.h"

#include "model/TTrend.h"

int THistogramGraphicValues::getCount() { return trend != nullptr ? trend->getCount() : 0; }

double THistogramGraphicValues::getValue(int i) {
    return trend != nullptr ? trend->getValue(i) : 0.0;
}

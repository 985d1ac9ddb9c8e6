/*
 * Puts a trend's sample times on the recording's clock: a sample 43200 seconds in lies half a day
 * after the start.
 */
#include "components/TTrendGraphicValues.h"

#include "model/TTrend.h"

namespace {

constexpr double kDaysPerSecond = 1.0 / 86400;

}  // namespace

int TTrendGraphicValues::getCount() { return trend != nullptr ? trend->getCount() : 0; }

double TTrendGraphicValues::getTime(int i) {
    return trend != nullptr ? start + trend->getTime(i) * kDaysPerSecond : start;
}

double TTrendGraphicValues::getValue(int i) { return trend != nullptr ? trend->getValue(i) : 0.0; }

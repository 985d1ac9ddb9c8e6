/*
 * Lets a new value replace the current one only when strictly larger.
 */
#include "model/TMaxGroupTrend.h"

TMaxGroupTrend::TMaxGroupTrend(int tag, std::string_view description)
    : TExtremeGroupTrend(tag, description) {}

bool TMaxGroupTrend::replaces(double value, double current) const { return value > current; }

/*
 * Lets a new value replace the current one only when strictly smaller.
 */
#include "model/TMinGroupTrend.h"

TMinGroupTrend::TMinGroupTrend(int tag, std::string_view description)
    : TExtremeGroupTrend(tag, description) {}

bool TMinGroupTrend::replaces(double value, double current) const { return value < current; }

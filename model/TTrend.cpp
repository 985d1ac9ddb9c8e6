/*
 * Stores points in two parallel arrays that grow and empty together, so one index check against
 * times also guards values.
 */
#include "model/TTrend.h"

TTrend::TTrend(int tag, std::string_view description) : TResult(tag, description, kindTrend) {}

void TTrend::clear() {
    times.clear();
    values.clear();
}

void TTrend::add(double time, double value) {
    times.push_back(time);
    values.push_back(value);
}

int TTrend::getCount() const { return static_cast<int>(times.size()); }

// Valid indexes run from 0 to count - 1, so an empty trend reads 0.0 everywhere and setValue
// changes nothing.
bool TTrend::holds(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < times.size();
}

double TTrend::getTime(int index) const {
    return holds(index) ? times[static_cast<std::size_t>(index)] : 0.0;
}

double TTrend::getValue(int index) const {
    return holds(index) ? values[static_cast<std::size_t>(index)] : 0.0;
}

void TTrend::setValue(int index, double value) {
    if (holds(index)) {
        values[static_cast<std::size_t>(index)] = value;
    }
}

/*
 * Presents a spectrum as a curve whose frequency step follows the array's current size.
 */
#include "views/TPSDPlotGraphicValues.h"

#include "model/TValueArray.h"

int TPSDPlotGraphicValues::getCount() {
    return spectrum != nullptr ? static_cast<int>(spectrum->values.size()) : 0;
}

double TPSDPlotGraphicValues::getX(int i) {
    const int count = getCount();
    // With 256 values, point 128 lies at 0.25 Hz.
    return count > 0 ? i * 0.5 / count : 0.0;
}

double TPSDPlotGraphicValues::getY(int i) {
    return i >= 0 && i < getCount() ? spectrum->values[static_cast<std::size_t>(i)] : 0.0;
}

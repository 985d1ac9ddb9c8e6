/*
 * Presents a flat array as a frequency by hour grid, with hours as fractions of a day.
 */
#include "views/TPSDPlot3DGraphicValues.h"

#include "model/TValueArray.h"

double TPSDPlot3DGraphicValues::getX(int i) { return binCount > 0 ? i * 0.5 / binCount : 0.0; }

double TPSDPlot3DGraphicValues::getY(int j) { return start + j / 24.0; }

double TPSDPlot3DGraphicValues::getZ(int i, int j) {
    if (spectra == nullptr || i < 0 || i >= binCount || j < 0 || j >= hourCount) return 0.0;
    // With binCount 256, cell (3, 2) is value 515.
    const auto k = static_cast<std::size_t>(i) + static_cast<std::size_t>(binCount) * j;
    return k < spectra->values.size() ? spectra->values[k] : 0.0;
}

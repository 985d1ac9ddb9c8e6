#pragma once

#include "components/IPlot3DValues.h"

class TValueArray;

// The hourly power spectra as a grid: column i is frequency bin i (i * 0.5 /
// binCount Hz), row j the hour that begins j hours after `start` (a date-time
// value). Cell (i, j) is value i + binCount * j of the array; a cell outside
// the grid or past the array's end, or no array, reads 0. The hour count is
// fixed when the source is made.
class TPSDPlot3DGraphicValues final : public IPlot3DValues {
public:
    TPSDPlot3DGraphicValues(const TValueArray* spectra, int binCount, double start, int hourCount)
        : spectra(spectra), binCount(binCount), start(start), hourCount(hourCount) {}

    int getXCount() override { return binCount; }
    int getYCount() override { return hourCount; }
    double getX(int i) override;
    double getY(int j) override;
    double getZ(int i, int j) override;

private:
    const TValueArray* spectra;
    int binCount;
    double start;
    int hourCount;
};

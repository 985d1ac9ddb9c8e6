#pragma once

#include "components/IPlotValues.h"

class TValueArray;

// One power spectrum as a curve: c values spread evenly from 0 to 0.5 Hz
// (point i at i * 0.5 / c). Reads the array at every draw; no array or an
// index outside it reads 0, and no array gives no points.
class TPSDPlotGraphicValues final : public IPlotValues {
public:
    explicit TPSDPlotGraphicValues(const TValueArray* spectrum) : spectrum(spectrum) {}

    int getCount() override;
    double getX(int i) override;
    double getY(int i) override;

private:
    const TValueArray* spectrum;
};

#pragma once

#include <vector>

#include "engine/detection/TFilter.h"

// Replaces every sample equal to the marker by the mean of its two input
// neighbours, (x(i - 1) + x(i + 1)) / 2 in integers truncated toward zero, so
// that the filters after it see an ordinary ECG. Neighbours are read across
// block edges (0 before the first and after the last sample) and are
// taken from the input even when they are markers themselves.
class TPacemakerRemovalFilter : public TFilter<signed char, signed char> {
public:
    explicit TPacemakerRemovalFilter(signed char marker) : marker(marker) {}

    void apply(TFilterWindow<signed char>& window, signed char* output) override;

    int getMarker() const { return marker; }

private:
    int marker;
    // Input positions -1 .. length of the block being filtered.
    std::vector<int> input;
};

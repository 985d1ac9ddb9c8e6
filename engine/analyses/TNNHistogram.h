#pragma once

#include <array>
#include <cstdint>
#include <span>

// The 512-bin histogram of NN intervals in bins of 1/128 s (7.8125 ms) behind
// the HRV triangular index and TINN. Intervals of 4 s or more fall outside.
class TNNHistogram {
public:
    static constexpr int kBins = 512;

    explicit TNNHistogram(std::span<const double> intervals);

    // floor(total number of intervals / count of the mode bin), the intervals
    // outside the histogram included; 0.0 when the histogram is empty.
    double triangularIndex() const;
    // Base width in ms of the least-squares triangle over the histogram whose
    // peak is the mode bin; 0.0 when the mode is the first or last bin.
    double tinn() const;

private:
    std::int64_t leftError(int a) const;
    std::int64_t rightError(int b) const;
    static int firstMinimum(std::span<const std::int64_t> errors);

    std::array<std::int64_t, kBins> counts{};
    std::int64_t total = 0;
    // The lowest of equally full bins.
    int mode = 0;
};

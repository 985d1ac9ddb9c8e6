#include "engine/detection/ConvolutionPeak.h"

#include <algorithm>

#include "model/VectorPropio.h"

namespace {

// Element i of the convolution is the sum over increasing j of a[i - j] x b'[j]
// for the j with 0 <= i - j < n, where b' is b or b reversed; the maximum keeps
// the first of equal elements, as VectorPropio::maxValue does.
template <bool ReverseB>
double peak(const VectorPropio& a, const VectorPropio& b) {
    const int n = a.count();
    const int m = b.count();
    if (n == 0 || m == 0) return 0.0;
    const double* x = a.data();
    const double* y = b.data();
    double best = 0.0;
    for (int i = 0; i < n + m - 1; ++i) {
        double sum = 0.0;
        for (int j = std::max(0, i - n + 1); j <= std::min(m - 1, i); ++j)
            sum += x[i - j] * (ReverseB ? y[m - 1 - j] : y[j]);
        if (i == 0 || sum > best) best = sum;
    }
    return best;
}

}  // namespace

double convolutionPeak(const VectorPropio& a, const VectorPropio& b) { return peak<false>(a, b); }

double convolutionPeakReversed(const VectorPropio& a, const VectorPropio& b) {
    return peak<true>(a, b);
}

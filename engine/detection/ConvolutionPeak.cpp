#include "engine/detection/ConvolutionPeak.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/detection/MagnitudeSpectrum.h"

namespace {

// Element i of the convolution is the sum over increasing j of a[i - j] x b'[j]
// for the j with 0 <= i - j < n, where b' is b or b reversed. Elements are
// summed kBlock at a time: each keeps its own sum, taking its terms in the
// same order as alone, while the block's shared terms run side by side.
constexpr int kBlock = 8;

template <bool ReverseB>
class Convolution {
public:
    Convolution(const VectorPropio& a, const VectorPropio& b)
        : x(a.data()), y(b.data()), n(a.count()), m(b.count()) {}

    int count() const { return n > 0 && m > 0 ? n + m - 1 : 0; }
    int lowest(int i) const { return std::max(0, i - n + 1); }
    int highest(int i) const { return std::min(m - 1, i); }
    double bAt(int j) const { return ReverseB ? y[m - 1 - j] : y[j]; }
    double term(int i, int j) const { return x[i - j] * bAt(j); }

    // Elements first .. first + size - 1 (size <= kBlock) into out.
    void elements(int first, int size, double* out) const {
        int lo[kBlock];
        int hi[kBlock];
        for (int w = 0; w < size; ++w) {
            lo[w] = lowest(first + w);
            hi[w] = highest(first + w);
            out[w] = 0.0;
        }
        // Every element of the block takes the terms common..last together;
        // the ones before and after are its own.
        const int common = lo[size - 1];
        const int last = hi[0];
        if (common > last) {
            for (int w = 0; w < size; ++w)
                for (int j = lo[w]; j <= hi[w]; ++j) out[w] += term(first + w, j);
            return;
        }
        for (int w = 0; w < size; ++w)
            for (int j = lo[w]; j < common; ++j) out[w] += term(first + w, j);
        if (size == kBlock)
            sumTogether(first, common, last, out);
        else
            for (int w = 0; w < size; ++w)
                for (int j = common; j <= last; ++j) out[w] += term(first + w, j);
        for (int w = 0; w < size; ++w)
            for (int j = last + 1; j <= hi[w]; ++j) out[w] += term(first + w, j);
    }

private:
    // Eight sums in locals, so they stay in registers through the loop.
    void sumTogether(int first, int from, int to, double* out) const {
        double s0 = out[0], s1 = out[1], s2 = out[2], s3 = out[3];
        double s4 = out[4], s5 = out[5], s6 = out[6], s7 = out[7];
        for (int j = from; j <= to; ++j) {
            const double f = bAt(j);
            const double* c = x + (first - j);
            s0 += c[0] * f;
            s1 += c[1] * f;
            s2 += c[2] * f;
            s3 += c[3] * f;
            s4 += c[4] * f;
            s5 += c[5] * f;
            s6 += c[6] * f;
            s7 += c[7] * f;
        }
        out[0] = s0, out[1] = s1, out[2] = s2, out[3] = s3;
        out[4] = s4, out[5] = s5, out[6] = s6, out[7] = s7;
    }

    const double* x;
    const double* y;
    int n;
    int m;
};

template <bool ReverseB>
double peak(const VectorPropio& a, const VectorPropio& b) {
    const Convolution<ReverseB> convolution(a, b);
    const int total = convolution.count();
    double best = 0.0;
    double block[kBlock];
    for (int first = 0; first < total; first += kBlock) {
        const int size = std::min(kBlock, total - first);
        convolution.elements(first, size, block);
        // The first of equal elements stays, as VectorPropio::maxValue keeps it.
        for (int w = 0; w < size; ++w)
            if (first + w == 0 || block[w] > best) best = block[w];
    }
    return best;
}

// A computed element lies within k x 2^-53 x the exact sum of |products| of the
// exact element, and that sum is at most the square root of the product of the
// two energies over the overlap (Cauchy-Schwarz); differences of running sums
// of squares lie within a few 2^-53 x length x the whole energy of the exact
// ones, and the spectral bound within a few 1e-15 x the product of the norms
// of the exact one. The slack of the bounds below covers all of it many times
// over, so an element whose bound stays under a value cannot come out above it.
// That holds while no square underflows or overflows: the bounds serve only
// vectors whose elements are 0 or within kSmallest .. kLargest in magnitude.
constexpr double kSlack = 1e-9;
constexpr double kSmallest = 1e-140;
constexpr double kLargest = 1e140;

// energy[k] is the sum of the squares of the first k elements.
std::vector<double> runningEnergy(const VectorPropio& v) {
    std::vector<double> energy(static_cast<std::size_t>(v.count()) + 1, 0.0);
    for (int k = 0; k < v.count(); ++k) energy[k + 1] = energy[k] + v[k] * v[k];
    return energy;
}

bool boundable(const VectorPropio& v) {
    for (int k = 0; k < v.count(); ++k) {
        const double magnitude = std::fabs(v[k]);
        if (!(magnitude == 0.0 || (magnitude >= kSmallest && magnitude <= kLargest))) return false;
    }
    return true;
}

// With both vectors padded to one size of at least n + m - 1, every element
// of the convolution is a value of their circular correlation, whose
// magnitude is at most (1 / size) x sum |A[k]| |B[k]|; the sum runs over the
// lower half, the upper mirroring it. Infinite when the spectra do not serve.
double spectralBound(const PeakOperand& a, const PeakOperand& b) {
    const int size = a.spectrumSize;
    if (size != b.spectrumSize || size < a.vector.count() + b.vector.count() - 1 ||
        a.spectrum.size() != b.spectrum.size() || a.spectrum.empty())
        return HUGE_VAL;
    const std::size_t half = a.spectrum.size() - 1;
    // Four running sums side by side: a bound needs no particular order.
    double inner[4] = {};
    std::size_t k = 1;
    for (; k + 4 <= half; k += 4)
        for (std::size_t lane = 0; lane < 4; ++lane)
            inner[lane] += a.spectrum[k + lane] * b.spectrum[k + lane];
    for (; k < half; ++k) inner[0] += a.spectrum[k] * b.spectrum[k];
    const double ends = a.spectrum[0] * b.spectrum[0] + a.spectrum[half] * b.spectrum[half];
    return (ends + 2.0 * ((inner[0] + inner[1]) + (inner[2] + inner[3]))) / size;
}

// The square of the overlap bound of every element, with its slack.
class OverlapBound {
public:
    OverlapBound(const Convolution<false>& convolution, const PeakOperand& a, const PeakOperand& b)
        : convolution(convolution),
          a(a),
          b(b),
          slackA(kSlack * a.energy.back()),
          slackB(kSlack * b.energy.back()) {}

    double squared(int i) const {
        const int lo = convolution.lowest(i);
        const int hi = convolution.highest(i);
        const double overlapA = a.energy[i - lo + 1] - a.energy[i - hi] + slackA;
        const double overlapB = b.energy[hi + 1] - b.energy[lo] + slackB;
        return overlapA * overlapB;
    }
    // Whether some element of the block may reach `value` (> 0); a bound that
    // is not a number may.
    bool mayReach(int first, int size, double value) const {
        const double limit = value * value / (1.0 + 10.0 * kSlack);
        for (int w = 0; w < size; ++w)
            if (!(squared(first + w) < limit)) return true;
        return false;
    }

private:
    const Convolution<false>& convolution;
    const PeakOperand& a;
    const PeakOperand& b;
    double slackA;
    double slackB;
};

}  // namespace

double convolutionPeak(const VectorPropio& a, const VectorPropio& b) { return peak<false>(a, b); }

double convolutionPeakReversed(const VectorPropio& a, const VectorPropio& b) {
    return peak<true>(a, b);
}

PeakOperand::PeakOperand(VectorPropio values)
    : vector(std::move(values)), energy(runningEnergy(vector)) {
    bounded = boundable(vector);
    spectrumSize = 4;
    while (spectrumSize < 2 * vector.count()) spectrumSize *= 2;
    spectrum = magnitudeSpectrum(vector, spectrumSize);
}

PeakOperand PeakOperand::reversed() const {
    PeakOperand r;
    r.vector = vector.reversed();
    r.energy = runningEnergy(r.vector);
    r.bounded = bounded;
    r.spectrumSize = spectrumSize;
    r.spectrum = spectrum;
    return r;
}

// Every element below the largest one of the block with the most overlap
// energy lies below the peak, so leaving it out leaves the peak, and which of
// equal elements comes first, as they are.
double convolutionPeak(const PeakOperand& a, const PeakOperand& b) {
    const Convolution<false> convolution(a.vector, b.vector);
    const int total = convolution.count();
    if (total == 0) return 0.0;
    if (!a.bounded || !b.bounded) return peak<false>(a.vector, b.vector);
    const OverlapBound bound(convolution, a, b);
    int richest = 0;
    double most = bound.squared(0);
    for (int i = 1; i < total; ++i) {
        const double energy = bound.squared(i);
        if (energy > most) {
            most = energy;
            richest = i;
        }
    }
    double block[kBlock];
    const int anchor = richest - richest % kBlock;
    const int anchorSize = std::min(kBlock, total - anchor);
    convolution.elements(anchor, anchorSize, block);
    double floor = 0.0;
    for (int w = 0; w < anchorSize; ++w) floor = std::max(floor, block[w]);
    double best = 0.0;
    for (int first = 0; first < total; first += kBlock) {
        const int size = std::min(kBlock, total - first);
        // Block 0 holds element 0, which starts the maximum whatever it is.
        if (first > 0 && floor > 0.0 && !bound.mayReach(first, size, floor)) continue;
        convolution.elements(first, size, block);
        for (int w = 0; w < size; ++w)
            if (first + w == 0 || block[w] > best) best = block[w];
    }
    return best;
}

bool convolutionPeakAbove(const PeakOperand& a, const PeakOperand& b, double threshold) {
    const Convolution<false> convolution(a.vector, b.vector);
    const int total = convolution.count();
    if (total == 0) return 0.0 > threshold;
    // The peak is element 0 whenever that element is not a number.
    if (std::isnan(convolution.term(0, 0))) return false;
    if (!a.bounded || !b.bounded) return peak<false>(a.vector, b.vector) > threshold;
    if (spectralBound(a, b) + kSlack * std::sqrt(a.energy.back() * b.energy.back()) < threshold)
        return false;
    const OverlapBound bound(convolution, a, b);
    double block[kBlock];
    for (int first = 0; first < total; first += kBlock) {
        const int size = std::min(kBlock, total - first);
        if (threshold > 0.0 && !bound.mayReach(first, size, threshold)) continue;
        convolution.elements(first, size, block);
        for (int w = 0; w < size; ++w)
            if (block[w] > threshold) return true;
    }
    return false;
}

#include "engine/detection/MagnitudeSpectrum.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

#include "model/VectorPropio.h"

namespace {

using Complex = std::complex<double>;

// e^(-2 pi i k / size) for k < size / 2, kept for the size used last by the
// thread.
const std::vector<Complex>& twiddles(int size) {
    thread_local std::vector<Complex> table;
    thread_local int tableSize = 0;
    if (tableSize != size) {
        table.resize(static_cast<std::size_t>(size / 2));
        for (int k = 0; k < size / 2; ++k) {
            const double angle = -2.0 * std::numbers::pi * k / size;
            table[static_cast<std::size_t>(k)] = Complex(std::cos(angle), std::sin(angle));
        }
        tableSize = size;
    }
    return table;
}

// In-place forward transform of (re, im) (a power of two in length),
// iterative radix 2 with the twiddles of a transform `stride` times as long.
void transform(std::vector<double>& re, std::vector<double>& im, const std::vector<Complex>& w,
               int stride) {
    const int n = static_cast<int>(re.size());
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j |= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int half = 1; half < n; half *= 2) {
        const int step = stride * (n / (2 * half));
        for (int k = 0; k < half; ++k) {
            const double wr = w[static_cast<std::size_t>(k * step)].real();
            const double wi = w[static_cast<std::size_t>(k * step)].imag();
            for (int top = k; top < n; top += 2 * half) {
                const int bottom = top + half;
                const double oddRe = re[bottom] * wr - im[bottom] * wi;
                const double oddIm = re[bottom] * wi + im[bottom] * wr;
                re[bottom] = re[top] - oddRe;
                im[bottom] = im[top] - oddIm;
                re[top] += oddRe;
                im[top] += oddIm;
            }
        }
    }
}

}  // namespace

// The real vector is transformed as a complex one of half the length, even
// values as real parts, odd values as imaginary parts, then the two halves'
// transforms are told apart: X[k] = E[k] + e^(-2 pi i k / size) O[k].
std::vector<double> magnitudeSpectrum(const VectorPropio& v, int size) {
    if (size < 4 || (size & (size - 1)) != 0 || size < v.count()) return {};
    const int half = size / 2;
    std::vector<double> re(static_cast<std::size_t>(half), 0.0);
    std::vector<double> im(static_cast<std::size_t>(half), 0.0);
    for (int t = 0; t < v.count(); ++t)
        (t % 2 == 0 ? re : im)[static_cast<std::size_t>(t / 2)] = v[t];
    const std::vector<Complex>& w = twiddles(size);
    transform(re, im, w, 2);
    std::vector<double> magnitudes(static_cast<std::size_t>(half) + 1);
    for (int k = 0; k <= half; ++k) {
        const auto at = static_cast<std::size_t>(k % half);
        const auto mirror = static_cast<std::size_t>((half - k) % half);
        const Complex zk(re[at], im[at]);
        const Complex zm(re[mirror], -im[mirror]);
        const Complex even = 0.5 * (zk + zm);
        const Complex odd = Complex(0.0, -0.5) * (zk - zm);
        const Complex factor = k < half ? w[static_cast<std::size_t>(k)] : Complex(-1.0, 0.0);
        const Complex x = even + factor * odd;
        magnitudes[static_cast<std::size_t>(k)] =
            std::sqrt(x.real() * x.real() + x.imag() * x.imag());
    }
    return magnitudes;
}

#pragma once

#include <vector>

class VectorPropio;

// |X[k]| for k = 0 .. size / 2, X the discrete Fourier transform of v padded
// with zeros to `size` values: X[k] = sum over t of v[t] e^(-2 pi i k t / size).
// The upper half of a real vector's transform mirrors the lower one. `size` is
// a power of two of at least 4 and at least v.count(); anything else gives an
// empty result. A radix-2 transform of size / 2 points, with twiddle factors
// from std::cos and std::sin, so the magnitudes lie within a few 1e-15 of the
// exact ones, relative to v's norm.
std::vector<double> magnitudeSpectrum(const VectorPropio& v, int size);

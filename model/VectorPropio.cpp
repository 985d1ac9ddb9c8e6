/*
 * Implements the vector arithmetic for patterns and filter taps. The members that scale, add or
 * subtract work in place, while the free functions build and return a new vector. Loops run in
 * increasing index order, which keeps rounding reproducible, so reordering a sum can change its
 * last bits.
 */
#include "model/VectorPropio.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultCount = 10;
// Below this norm a pattern is taken as flat and is not scaled.
constexpr double kMinimumNorm = 0.000001;

}  // namespace

VectorPropio::VectorPropio() : elements(kDefaultCount, 0.0) {}

VectorPropio::VectorPropio(int n) : elements(std::max(n, 0), 0.0) {}

// A negative n copies nothing and leaves the vector empty.
VectorPropio::VectorPropio(int n, const double* values)
    : elements(values, values + std::max(n, 0)) {}

void VectorPropio::assignZeros(int n) { elements.assign(std::max(n, 0), 0.0); }

double VectorPropio::mean() const {
    if (elements.empty()) return 0.0;
    double sum = 0.0;
    for (double e : elements) sum += e;
    return sum / count();
}

void VectorPropio::subtractScalar(double x) {
    for (double& e : elements) e -= x;
}

double VectorPropio::squaredNorm() const {
    double sum = 0.0;
    for (double e : elements) sum += e * e;
    return sum;
}

// The early return also prevents a division by zero for an all-zero vector.
void VectorPropio::normalize() {
    const double norm = std::sqrt(squaredNorm());
    if (norm < kMinimumNorm) return;
    const double factor = 1.0 / norm;
    for (double& e : elements) e *= factor;
}

// Only the shared indexes are touched, so this vector keeps its length even when other is longer.
void VectorPropio::addVector(const VectorPropio& other) {
    const int n = std::min(count(), other.count());
    for (int i = 0; i < n; ++i) elements[i] += other.elements[i];
}

void VectorPropio::subtractVector(const VectorPropio& other) {
    const int n = std::min(count(), other.count());
    for (int i = 0; i < n; ++i) elements[i] -= other.elements[i];
}

VectorPropio VectorPropio::reversed() const {
    VectorPropio out(count());
    std::reverse_copy(elements.begin(), elements.end(), out.elements.begin());
    return out;
}

double VectorPropio::maxValue() const {
    if (elements.empty()) return 0.0;
    // Starting from the first element rather than 0.0 keeps the result right when all elements are
    // negative.
    double best = elements[0];
    for (double e : elements)
        if (e > best) best = e;
    return best;
}

VectorPropio addVectors(const VectorPropio& a, const VectorPropio& b) {
    VectorPropio out = a;
    out.addVector(b);
    return out;
}

VectorPropio scaleVector(double x, const VectorPropio& v) {
    VectorPropio out(v.count());
    for (int i = 0; i < v.count(); ++i) out[i] = x * v[i];
    return out;
}

VectorPropio convolve(const VectorPropio& a, const VectorPropio& b) {
    const int n = a.count();
    const int m = b.count();
    if (n == 0 || m == 0) return VectorPropio(0);
    VectorPropio out(n + m - 1);
    // With n = 3 and m = 2, i = 3 leaves only j = 1, giving a[2] * b[1].
    for (int i = 0; i < out.count(); ++i) {
        double sum = 0.0;
        // j runs over the b indexes for which a[i - j] exists, increasing.
        for (int j = std::max(0, i - n + 1); j <= std::min(m - 1, i); ++j) sum += a[i - j] * b[j];
        out[i] = sum;
    }
    return out;
}

VectorPropio upsample(const VectorPropio& v) {
    // An empty v asks for -1 elements, which the constructor turns into an empty vector.
    VectorPropio out(2 * v.count() - 1);
    for (int i = 0; i < v.count(); ++i) out[2 * i] = v[i];
    return out;
}

// Five elements keep indexes 0, 2 and 4; four keep 0 and 2. Applied after upsample it restores the
// original vector.
VectorPropio downsample(const VectorPropio& v) {
    VectorPropio out((v.count() + 1) / 2);
    for (int i = 0; i < out.count(); ++i) out[i] = v[2 * i];
    return out;
}

VectorPropio addCentered(const VectorPropio& a, const VectorPropio& b) {
    const VectorPropio& longer = b.count() > a.count() ? b : a;
    const VectorPropio& shorter = b.count() > a.count() ? a : b;
    VectorPropio out = longer;
    // Lengths 5 and 3 give offset 2 - 1 = 1, so shorter[1] lands on out[2]. The offset is never
    // negative and the shorter vector always fits inside out.
    const int offset = longer.count() / 2 - shorter.count() / 2;
    for (int i = 0; i < shorter.count(); ++i) out[offset + i] += shorter[i];
    return out;
}

#pragma once

#include <vector>

// Small numeric vector of beat patterns and filter taps: a count and its own
// array of doubles, deep-copied on copy and assignment. Every sum is
// accumulated in increasing index order in double precision, so results are
// reproducible bit for bit.
//
// The element array is reached through data() / operator[] (a channel's
// samples can be read straight into data() of a freshly sized vector).
class VectorPropio {
public:
    // 10 zeros: a default vector is never empty.
    VectorPropio();
    // n zeros; a negative n gives an empty vector.
    explicit VectorPropio(int n);
    // n elements copied from values.
    VectorPropio(int n, const double* values);

    int count() const { return static_cast<int>(elements.size()); }
    double* data() { return elements.data(); }
    const double* data() const { return elements.data(); }
    double& operator[](int i) { return elements[i]; }
    double operator[](int i) const { return elements[i]; }
    // Resizes to n elements, all 0.0.
    void assignZeros(int n);

    // 0.0 for an empty vector.
    double mean() const;
    void subtractScalar(double x);
    double squaredNorm() const;
    // Scales to unit Euclidean length; a vector whose norm is below 1e-6 is
    // left unchanged.
    void normalize();
    // Element i of this vector += / -= element i of other, for this vector's
    // indexes; indexes past the end of a shorter `other` count as 0.0.
    void addVector(const VectorPropio& other);
    void subtractVector(const VectorPropio& other);
    VectorPropio reversed() const;
    // The largest element; 0.0 for an empty vector.
    double maxValue() const;

private:
    std::vector<double> elements;
};

// a's count elements, a[i] + b[i] (b's missing elements count as 0.0).
VectorPropio addVectors(const VectorPropio& a, const VectorPropio& b);
// x * v[i]; the scalar comes first.
VectorPropio scaleVector(double x, const VectorPropio& v);
// Full linear convolution: a.count + b.count - 1 elements (empty when either
// is empty). convolve(reversed(x), y) is the cross-correlation of x and y at
// every relative shift, zero shift at index x.count - 1.
VectorPropio convolve(const VectorPropio& a, const VectorPropio& b);
// A zero between every two neighbours: 2 * count - 1 elements (empty for empty).
VectorPropio upsample(const VectorPropio& v);
// The even-indexed elements, (count + 1) / 2 of them.
VectorPropio downsample(const VectorPropio& v);
// The shorter vector added onto a copy of the longer one with the centre
// elements (index count / 2) aligned; element-wise sum for equal lengths.
VectorPropio addCentered(const VectorPropio& a, const VectorPropio& b);

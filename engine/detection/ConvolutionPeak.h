#pragma once

#include <vector>

#include "model/VectorPropio.h"

// The largest element of the full linear convolution of a and b, bit for bit
// what convolve(a, b).maxValue() gives (the same products summed in the same
// order), without building the convolution. 0.0 when either is empty.
double convolutionPeak(const VectorPropio& a, const VectorPropio& b);

// The same for convolve(a, b.reversed()), without the reversed copy.
double convolutionPeakReversed(const VectorPropio& a, const VectorPropio& b);

// A vector with what the peak test below bounds it by, made once for the
// many tests the vector takes part in: the running sums of its squares
// (energy[k]: the first k) and the magnitudes of its spectrum padded to at
// least twice its length (magnitudeSpectrum).
//
// Precondition of the functions below: each operand's fields are those the
// constructor or reversed() made for its vector (energy holds count + 1 sums,
// which the bounds index by the overlap of every element), so an operand is
// never put together field by field. Operands of any two lengths may meet:
// the spectral bound serves only when both spectra are padded to one size of
// at least n + m - 1 (two vectors of one length), and is passed over
// otherwise.
struct PeakOperand {
    PeakOperand() = default;
    explicit PeakOperand(VectorPropio values);
    // The vector reversed; its spectrum's magnitudes are the same.
    PeakOperand reversed() const;
    VectorPropio vector = VectorPropio(0);
    // Every element 0 or of a magnitude whose square is a normal number;
    // otherwise the tests below sum every element.
    bool bounded = true;
    std::vector<double> energy{0.0};
    int spectrumSize = 0;
    std::vector<double> spectrum;
};

// convolutionPeak(a.vector, b.vector), the same value, without summing the
// elements whose overlap holds too little energy (by Cauchy-Schwarz, with
// room for every rounding) to reach the largest element of the block whose
// overlap holds the most.
double convolutionPeak(const PeakOperand& a, const PeakOperand& b);

// Whether convolutionPeak(a, b) > threshold, decided exactly as that
// comparison decides it, most often without summing the convolution. No
// element exceeds (1 / size) x the sum over the padded spectrum of |A[k]| x
// |B[k]| (for vectors of one length), nor the root of the product of the two
// vectors' energies over its overlap (Cauchy-Schwarz); the elements whose
// bounds, with room for every rounding, stay under the threshold are not
// summed, and the first element above it ends the search.
bool convolutionPeakAbove(const PeakOperand& a, const PeakOperand& b, double threshold);

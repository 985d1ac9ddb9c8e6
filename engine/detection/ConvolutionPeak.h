#pragma once

class VectorPropio;

// The largest element of the full linear convolution of a and b, bit for bit
// what convolve(a, b).maxValue() gives (the same products summed in the same
// order), without building the convolution. 0.0 when either is empty.
double convolutionPeak(const VectorPropio& a, const VectorPropio& b);

// The same for convolve(a, b.reversed()), without the reversed copy.
double convolutionPeakReversed(const VectorPropio& a, const VectorPropio& b);

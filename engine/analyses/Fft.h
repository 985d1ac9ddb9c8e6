#pragma once

// The fixed-size transform of the heart-rate variability spectra: a radix-2
// decimation-in-frequency FFT of 512 points without scaling,
// Z[k] = sum over n of z[n] e^(-2 pi i k n / 512).
//
// Its twiddle factors follow the stage-wise recurrence the spectra have always
// been computed with (a cosine and sine step per stage, pi as 3.14159265358979),
// so results match earlier studies to the last bit; the recurrence is evaluated
// once per process into tables (thread-safe static initialisation).
//
// The outputs of the even positions of the last stage, which become bins 0 to
// 255, carry a power floor of 0.0005 (with phase 0 where the floor applied);
// bins 256 to 511 carry none. Callers own every array; nothing is allocated.

inline constexpr int kFftLength = 512;
inline constexpr int kFftHalfLength = kFftLength / 2;
inline constexpr double kFftPowerFloor = 0.0005;

// Forward transform of (re, im) in place, in natural order afterwards, filling
// power[k] = |Z[k]|^2 and phase[k] = its angle. Each array holds 512 doubles.
// Any length other than 512 leaves the four arrays untouched.
void fft(double re[], double im[], double power[], double phase[], int length);

// The same transform for a power spectrum: fills power[0..255] exactly as fft
// does, without phases and without the upper half. re and im (512 doubles
// each) are left scrambled.
void fftLowerPower(double re[], double im[], double power[]);

#pragma once

#include <span>

// Tap tables of the display filter chain, all for 250 Hz sampling, tap 0
// first. Each span stays valid for the life of the program.

// Notch at 50 Hz, 109 taps, linear phase.
std::span<const double> notch50HzTaps();
// Notch at 60 Hz, 109 taps, linear phase.
std::span<const double> notch60HzTaps();
// Low-pass with -3 dB at 40.8 Hz, 62 taps, linear phase.
std::span<const double> lowpass35HzTaps();
// Baseline high-pass, 382 taps: a unit tap at 191 minus the impulse response
// of three cascaded 128-sample moving averages, each tap rounded to ten
// decimal places.
std::span<const double> baselineTaps();

#pragma once

#include "tools/synth/TSyntheticEcg.h"

// A synthetic recording of `seconds` at `rate` with `channels` channels, 72 bpm.
SynthOptions synthRecording(double seconds, int rate, int channels);

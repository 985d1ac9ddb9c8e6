/*
 * Sets only length, rate and channel count; other options keep their defaults.
 */
#include "app/support/SynthRecording.h"

SynthOptions synthRecording(double seconds, int rate, int channels) {
    SynthOptions options;
    options.duration_s = seconds;
    options.sampleRate = rate;
    options.channels = channels;
    return options;
}

#pragma once

#include <filesystem>
#include <memory>

#include "storage/TRawFileSignal.h"

// The beat, class and event files store neither the channel count nor the
// rate: they are read with the study's signal. The targets take the channel
// count from the input's first byte and use an empty signal file of that many
// channels at 250 Hz, made once per process (a signal's block tables are
// large enough that making one per input would halve the fuzzing speed).
namespace fuzz {

constexpr int kSignalRate = 250;

int channelsOf(unsigned char selector);
// Owned by the process; never null.
TRawFileSignal<signed char>* emptySignal(int channels);

}  // namespace fuzz

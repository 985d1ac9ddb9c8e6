#pragma once

#include <memory>

#include "model/THolterStudy.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

// A study over a synthetic recording (computed on demand, so a 48-hour one
// costs no memory) with an in-memory beat list and classification.
class ProcessStudy {
public:
    explicit ProcessStudy(const SynthOptions& options);
    // `seconds` of a one-channel recording at `rate`, 72 bpm.
    static SynthOptions lasting(double seconds, int rate = 250, int channels = 1);

    TSyntheticEcg ecg;
    TSyntheticSignal signal;
    MemoryBeatList beats;
    std::unique_ptr<MemoryBeatClassification> classification;
    THolterStudy study;
};

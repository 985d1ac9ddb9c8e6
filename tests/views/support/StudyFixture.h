#pragma once

#include <memory>
#include <string>

#include "model/THolterStudy.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/MemorySignal.h"

// A small open study for the page tests: a flat signal (250 Hz unless told),
// beats from a BeatSequence rhythm, the recording started at `start`
// ("yyyymmddhhnnss").
struct StudyFixture {
    StudyFixture(std::string_view rhythm, double seconds, int rate = 250, int channels = 3,
                 std::string start = "20240105100000");

    std::unique_ptr<MemorySignal> signal;
    std::unique_ptr<BeatSequence> sequence;
    THolterStudy study;
};

#pragma once

#include <string>

#include "model/THolterDatabase.h"

class TRawSamples;

// A processed demo study from a raw recording of interleaved signed 8-bit
// samples, made the way the new-study road makes one: patient, study record,
// recording, then beat detection and classification, and the study saved as
// processed. Texts, labels and formats are the caller's.
class TDemoStudy {
public:
    struct Recording {
        int channels = 0;
        int samplingRate = 0;
        std::string start;  // yyyymmddhhnnss
    };
    struct Made {
        int number = 0;
        int beats = 0;
    };

    // Makes the study in `database` from the samples of `raw` and closes it.
    // A recording of no sample is the caller's to refuse: the study would
    // be one of no beat.
    // Anything that fails before the study is saved as processed takes the
    // study out again, with its files and its patient, and is thrown on.
    static Made make(THolterDatabase& database, TRawSamples& raw, const Recording& recording,
                     THolterDatabase::PatientData patient);
};

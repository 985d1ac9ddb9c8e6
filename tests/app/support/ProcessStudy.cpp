/*
 * Builds a study from parts that each take the ones before: recording, signal, beats,
 * classification. The study receives plain pointers to members, so it is usable only while this
 * object lives.
 */
#include "app/support/ProcessStudy.h"

#include "tests/support/TestTypeLabels.h"

ProcessStudy::ProcessStudy(const SynthOptions& options)
    : ecg(options), signal(ecg), beats(&signal) {
    useTestTypeLabels();
    classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
    study.signal = &signal;
    study.beats = &beats;
    study.classification = classification.get();
}

SynthOptions ProcessStudy::lasting(double seconds, int rate, int channels) {
    SynthOptions options;
    options.duration_s = seconds;
    options.sampleRate = rate;
    options.channels = channels;
    return options;
}

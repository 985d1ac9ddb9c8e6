/*
 * Builds the input of clustering tests from two equally sized, zero-filled signals. Each added
 * beat goes to the beat list with its measurements, while its pattern goes only into the scale
 * signal, so the ECG stays flat unless a test writes to it. Blocks are pointers into the stored
 * vectors, which keep their size from construction on.
 */
#include "tests/engine/detection/support/ClusterScene.h"

#include "tests/support/TestTypeLabels.h"

DoubleSignal::DoubleSignal(int sampleRate, int channels, int blocks)
    : samples(static_cast<std::size_t>(channels),
              std::vector<double>(static_cast<std::size_t>(blocks) * kBlockSize, 0.0)) {
    setFormat(channels, sampleRate, 8, 8);
    setSampleCount(static_cast<long long>(blocks) * kBlockSize);
}

// Done here while the samples and this class's overrides still exist; a virtual call from the base
// destructor would no longer reach them.
DoubleSignal::~DoubleSignal() { freeAllBlocks(); }

void DoubleSignal::set(int channel, int index, double value) {
    samples.at(static_cast<std::size_t>(channel)).at(static_cast<std::size_t>(index)) = value;
}

int DoubleSignal::getSample(int channel, int index) {
    return sampleFromBlocks<double>(channel, index);
}

void DoubleSignal::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<double>(channel, start, count, out);
}

void* DoubleSignal::loadBlock(int channel, int block) {
    return samples[static_cast<std::size_t>(channel)].data() +
           static_cast<std::size_t>(block) * kBlockSize;
}

ClusterScene::ClusterScene(int channels, int blocks)
    : ecg(kRate, channels, blocks), scale(kRate, channels, blocks), wavelet(&scale), list(&ecg) {
    // Must precede the classification, whose constructor throws while a basic label is unset;
    // hence the pointer member.
    useTestTypeLabels();
    classes = std::make_unique<MemoryBeatClassification>(&ecg, &list);
}

std::vector<double> ClusterScene::impulse(int i, double value) {
    std::vector<double> pattern(kPatternValues, 0.0);
    pattern.at(static_cast<std::size_t>(i)) = value;
    return pattern;
}

void ClusterScene::writePattern(int channel, double fiducial, const std::vector<double>& pattern) {
    // The reader's own expression, so that the window starts where it reads.
    const int start = static_cast<int>((fiducial - 0.1) * kRate);
    // For a fiducial of 1.0 s, start is 225 and the 19 values land on 225, 229, ... 297. A
    // negative start makes set() throw.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        scale.set(channel, start + 4 * static_cast<int>(i), pattern[i]);
}

TBeat ClusterScene::add(const SceneBeat& spec) {
    TBeat beat(list.getCount(), &ecg);
    beat.time = spec.time;
    beat.duration = 0.1;
    beat.counted = spec.counted;
    beat.classId = spec.counted ? 0 : -1;
    beat.setValue(TBeat::RR, spec.rr);
    beat.setValue(TBeat::REFERENCE_RR, spec.referenceRR);
    if (spec.paced) beat.setValue(TBeat::PACEMAKER_SPIKE, spec.time * kRate);
    // Position 9 is the middle of the 19 values.
    const std::vector<double> pattern = spec.pattern.empty() ? impulse(9) : spec.pattern;
    for (int c = 0; c < ecg.getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, spec.time);
        beat.setChannelValue(c, TBeat::R_WAVE, spec.time);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, spec.polarity);
        if (spec.width > 0.0) beat.setChannelValue(c, TBeat::QRS_WIDTH, spec.width);
        writePattern(c, spec.time, pattern);
    }
    list.addBeat(beat);
    return beat;
}

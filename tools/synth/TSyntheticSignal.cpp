/*
 * Serves a generator's samples through the block cache of TSignal as signed bytes. The constructor
 * takes over the generator's format and length, both readers go through the cache, and loadBlock
 * renders on demand.
 */
#include "tools/synth/TSyntheticSignal.h"

#include <algorithm>

namespace {

bool holdsPacedBeat(const TSyntheticEcg& ecg) {
    return std::any_of(ecg.getBeats().begin(), ecg.getBeats().end(),
                       [](const SynthBeat& b) { return b.kind == SynthBeatKind::Paced; });
}

}  // namespace

TSyntheticSignal::TSyntheticSignal(const TSyntheticEcg& source) : ecg(source) {
    setFormat(ecg.getOptions().channels, ecg.getOptions().sampleRate, 8, 8);
    setRange(-1.0, 1.0);
    setMarkerValue(kEightBitMarker);
    setPacemaker(holdsPacedBeat(ecg));
    setSampleCount(ecg.getSampleCount());
}

// Freed here because a base destructor would no longer dispatch to this class's freeBlock.
TSyntheticSignal::~TSyntheticSignal() { freeAllBlocks(); }

int TSyntheticSignal::getSample(int channel, int index) {
    return sampleFromBlocks<signed char>(channel, index);
}

void TSyntheticSignal::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<signed char>(channel, start, count, out);
}

void* TSyntheticSignal::loadBlock(int channel, int block) {
    // The tail block has zeros past the last sample.
    auto* data = new signed char[static_cast<std::size_t>(blockSize)]();
    const int first = block * blockSize;
    // With 4096-sample blocks and 10000 samples, block 2 starts at 8192 and renders 1808 samples.
    ecg.renderChannel(channel, first, std::min(blockSize, sampleCount - first), data);
    return data;
}

void TSyntheticSignal::freeBlock(void* data) { delete[] static_cast<signed char*>(data); }

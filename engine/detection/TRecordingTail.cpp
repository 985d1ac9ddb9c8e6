/*
 * Copies the last three blocks of a recording into memory at construction and serves block and
 * sample requests from that copy alone. The format is derived first, because channelCount and
 * blockSize determine the buffer sizes. The channels are then copied one by one, and after that
 * the recording is no longer touched.
 */
#include "engine/detection/TRecordingTail.h"

#include <algorithm>
#include <cstring>

TRecordingTail::TRecordingTail(TSignal& recording) {
    deriveFormat(recording, recording.getSampleRate(), 0, recording.getChannelCount());
    samples.resize(static_cast<std::size_t>(channelCount));
    for (int c = 0; c < channelCount; ++c) copyBlocks(recording, c);
    setSampleCount(3LL * blockSize);
}

// Must happen here: once the base destructor runs, the virtual call to freeBlock no longer reaches
// this class.
TRecordingTail::~TRecordingTail() { freeAllBlocks(); }

void TRecordingTail::copyBlocks(TSignal& recording, int channel) {
    std::vector<signed char>& data = samples[static_cast<std::size_t>(channel)];
    data.assign(3 * static_cast<std::size_t>(blockSize), 0);
    for (int k = 0; k < kPartialBlock; ++k) {
        const int block = recording.getBlockCount() - kPartialBlock + k;
        // With one block in the recording, k = 0 gives -1 and leaves zeros, while k = 1 copies
        // block 0 into block 1.
        if (block < 0) continue;
        const auto* samples = static_cast<const signed char*>(recording.getBlock(channel, block));
        if (samples == nullptr) continue;
        std::copy_n(samples, blockSize, data.begin() + static_cast<std::ptrdiff_t>(k) * blockSize);
        recording.releaseBlock(channel, block);
    }
    // Each channel overwrites tailCount, so the last channel's value stays.
    tailCount = recording.readTailSamples(
        channel, data.data() + static_cast<std::size_t>(kPartialBlock) * blockSize);
}

int TRecordingTail::getSample(int channel, int index) {
    return sampleFromBlocks<signed char>(channel, index);
}

void TRecordingTail::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<signed char>(channel, start, count, out);
}

void* TRecordingTail::loadBlock(int channel, int block) {
    // A separate copy per load, because freeBlock deletes what is handed out here.
    auto* data = new signed char[static_cast<std::size_t>(blockSize)];
    const auto& source = samples[static_cast<std::size_t>(channel)];
    std::memcpy(data, source.data() + static_cast<std::size_t>(block) * blockSize,
                static_cast<std::size_t>(blockSize));
    return data;
}

void TRecordingTail::freeBlock(void* data) { delete[] static_cast<signed char*>(data); }

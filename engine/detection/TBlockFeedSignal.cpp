/*
 * Serves a one-channel signal from blocks handed in through put(). Reads go through the block
 * cache of the base class; loadBlock() copies a held block into a pool buffer for it, and
 * freeBlock() returns that buffer for a later load.
 */
#include "engine/detection/TBlockFeedSignal.h"

#include <algorithm>

#include "platform/Errors.h"

TBlockFeedSignal::TBlockFeedSignal(const TSignal& format, int channel)
    : pool(static_cast<std::size_t>(format.getBlockSize())) {
    deriveFormat(format, format.getSampleRate(), channel, 1);
    setSampleCount(format.getSampleCount());
}

// The blocks must go back here, while the pool and this class's freeBlock() still exist; in the
// base destructor both are gone.
TBlockFeedSignal::~TBlockFeedSignal() { freeAllBlocks(); }

int TBlockFeedSignal::getSample(int channel, int index) {
    return sampleFromBlocks<signed char>(channel, index);
}

void TBlockFeedSignal::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<signed char>(channel, start, count, out);
}

void TBlockFeedSignal::put(int block, std::vector<signed char>&& samples) {
    held.insert_or_assign(block, std::move(samples));
}

void TBlockFeedSignal::dropBefore(int block) { held.erase(held.begin(), held.lower_bound(block)); }

// A one-channel signal is only asked for channel 0.
void* TBlockFeedSignal::loadBlock(int /*channel*/, int block) {
    const auto found = held.find(block);
    if (found == held.end()) throw EHolterError("TBlockFeedSignal : bloque no entregado");
    signed char* data = pool.take();
    const auto& samples = found->second;
    // Pool buffers have unspecified contents, so a vector shorter than the block is filled up with
    // zeros; a longer one is cut.
    std::fill(std::copy_n(samples.begin(), std::min<std::size_t>(samples.size(), blockSize), data),
              data + blockSize, 0);
    return data;
}

void TBlockFeedSignal::freeBlock(void* data) { pool.give(static_cast<signed char*>(data)); }

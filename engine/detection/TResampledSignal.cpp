/*
 * Serves a source signal at a different rate by filling pooled blocks on demand. loadBlock either
 * copies a source block or maps the block's bounds to source positions and interpolates between
 * them. The sample count is derived from the source at construction and again on each change
 * notification, so the source must stay alive until the destructor has deregistered.
 */
#include "engine/detection/TResampledSignal.h"

#include <algorithm>
#include <cmath>

#include "engine/detection/TFilterWindow.h"
#include "platform/Errors.h"

namespace {

// Called from the initializer list for the first member, so a null source throws before its sample
// rate is read for ratio.
TSignal* requireResamplingSource(TSignal* source) {
    if (source == nullptr)
        throw EFormError("TResampledSignal : no se determinó la señal de origen");
    return source;
}

}  // namespace

template <class T>
TResampledSignal<T>::TResampledSignal(TSignal* sourceSignal, int rate)
    : source(requireResamplingSource(sourceSignal)),
      targetRate(rate),
      ratio(static_cast<double>(rate) / sourceSignal->getSampleRate()),
      step(1.0 / ratio),
      pool(static_cast<std::size_t>(sourceSignal->getBlockSize())) {
    // Has to precede followSourceCount, which multiplies by blockSize.
    deriveFormat(*source, targetRate, 0, source->getChannelCount());
    followSourceCount();
    source->addObserver(this);
}

template <class T>
TResampledSignal<T>::~TResampledSignal() {
    source->removeObserver(this);
    // The pool is still alive in the destructor body, so freeBlock can give the blocks back to it.
    freeAllBlocks();
}

// Bounded by the block table, so that an over-long source never indexes past
// it: the blocks beyond it are not served.
template <class T>
void TResampledSignal<T>::followSourceCount() {
    // Computed in double, so the product cannot overflow an int.
    const double capacity = static_cast<double>(kMaxBlocksPerChannel) * blockSize;
    const double count = std::min(static_cast<double>(source->getSampleCount()) * ratio, capacity);
    setSampleCount(static_cast<long long>(count));
}

template <class T>
void TResampledSignal<T>::signalChanged() {
    followSourceCount();
}

template <class T>
int TResampledSignal<T>::getSample(int channel, int index) {
    return sampleFromBlocks<T>(channel, index);
}

template <class T>
void TResampledSignal<T>::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<T>(channel, start, count, out);
}

template <class T>
void* TResampledSignal<T>::loadBlock(int channel, int block) {
    if (block >= blockCount) return nullptr;
    T* out = pool.take();
    if (source->getSampleRate() == targetRate) {
        copySourceBlock(channel, block, out);
    } else {
        const double first = static_cast<double>(block * blockSize);
        const double next = static_cast<double>((block + 1) * blockSize);
        resampleBlock(channel, first * step, next * step, out);
    }
    return out;
}

template <class T>
void TResampledSignal<T>::copySourceBlock(int channel, int block, T* out) {
    const T* data = static_cast<const T*>(source->getBlock(channel, block));
    gatherBlocks<T, T>(nullptr, data, nullptr, blockSize, 0, blockSize, out);
    // Only a block that was really obtained is released.
    if (data != nullptr) source->releaseBlock(channel, block);
}

template <class T>
void TResampledSignal<T>::resampleBlock(int channel, double start, double end, T* out) {
    const int first = static_cast<int>(std::floor(start));
    // Covers the block plus the right-hand neighbour of its last position. With step 1.25 and
    // blocks of 5, block 1 runs from 6.25 to 12.5: first = 6, n = 8, and the last output at 11.25
    // needs samples 11 and 12.
    const int n = static_cast<int>(std::floor(end)) - first + 2;
    // Two zeros past the n samples read keep k + 1 inside the buffer should
    // the accumulated position ever run past the block's end.
    window.assign(static_cast<std::size_t>(std::max(n, 0) + 2), 0.0);
    source->readSamples(channel, first, n, window.data());
    double f = start - first;
    std::size_t k = 0;
    for (int j = 0; j < blockSize; ++j) {
        // The weighted mean is truncated toward zero: f = 0.25 between 10 and 13 gives 10.75,
        // stored as 10.
        out[j] = static_cast<T>(static_cast<int>((1.0 - f) * window[k] + f * window[k + 1]));
        f = f + step;
        // A loop, since a step above 1 can pass several source samples at once. The size test
        // keeps window[k + 1] valid after the increment.
        while (f >= 1.0 && k + 2 < window.size()) {
            k = k + 1;
            f = f - 1.0;
        }
    }
}

template <class T>
void TResampledSignal<T>::freeBlock(void* data) {
    pool.give(static_cast<T*>(data));
}

// The member definitions are visible only here, so another sample type needs its own line.
template class TResampledSignal<signed char>;

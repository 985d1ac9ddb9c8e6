#pragma once

#include <vector>

#include "engine/detection/TBlockPool.h"
#include "model/TSignal.h"
#include "model/TSignalObserver.h"

// A recording presented at another sampling rate, computed block by block by
// linear interpolation between neighbouring source samples. Output sample j
// of block b lies at source position b * blockSize * step + j * step (step =
// source rate / target rate): each block's start is computed afresh, the
// positions inside a block by repeated addition of step. A source at the
// target rate is copied block by block.
//
// Format: the target rate; the source's channel count, channel names and
// ranges, sample and resolution bits, marker value and block size; the
// pacemaker flag is not taken over. Sample count = source count * target /
// source rate, truncated, and bounded by the block table (32768 blocks per
// channel); it follows the source while it grows, without recomputing blocks
// already made. Spike markers are interpolated like any other value.
//
// The source is not owned and must outlive the signal; the signal registers
// with it on construction and deregisters when it dies. Instantiated for
// signed char only.
template <class T>
class TResampledSignal : public TSignal, public TSignalObserver {
public:
    // Throws EFormError for a null source, EHolterError for a target rate
    // below 1.
    TResampledSignal(TSignal* source, int targetRate);
    ~TResampledSignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;
    void signalChanged() override;

    // Interpolates one block: out[j] for j in [0, blockSize), from source
    // position start on; end is where the next block starts.
    void resampleBlock(int channel, double start, double end, T* out);

    TSignal* getSource() const { return source; }
    double getRatio() const { return ratio; }
    double getStep() const { return step; }

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    void followSourceCount();
    void copySourceBlock(int channel, int block, T* out);

    TSignal* source;
    int targetRate;
    double ratio;
    double step;
    TBlockPool<T> pool;
    // Source samples of the block being interpolated.
    std::vector<double> window;
};

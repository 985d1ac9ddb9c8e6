#pragma once

#include <map>
#include <vector>

#include "engine/detection/TBlockPool.h"
#include "model/TSignal.h"

// A stand-in for one channel of an 8-bit signal, for another thread: a
// one-channel signal with that channel's name and range and the signal's
// rate, bits, block size, sample count and marker, which holds only the
// blocks handed in (copies of the other signal's), so that a worker computes
// from them without touching the other signal's cache. A block handed in can be read until it is
// dropped; reading a block of the signal's range that is not held is a fault of the feeder and
// throws EHolterError. Used by one thread at a time.
class TBlockFeedSignal final : public TSignal {
public:
    TBlockFeedSignal(const TSignal& format, int channel);
    ~TBlockFeedSignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;

    // Holds `samples` (block size values) as block `block`.
    void put(int block, std::vector<signed char>&& samples);
    // Forgets the held blocks before `block`; those already read stay in the
    // cache until it evicts them.
    void dropBefore(int block);

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    std::map<int, std::vector<signed char>> held;
    TBlockPool<signed char> pool;
};

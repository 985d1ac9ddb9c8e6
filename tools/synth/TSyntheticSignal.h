#pragma once

#include "model/TSignal.h"
#include "tools/synth/TSyntheticEcg.h"

// A recording served straight from a TSyntheticEcg: each 4096-sample block is
// rendered when the cache asks for it, so a 48 h recording costs no more
// memory than the cache. Format: the generator's rate and channels, 8 sample
// and resolution bits, every channel's range -1.0 to 1.0, marker -128, and the
// pacemaker flag set when the recording holds a paced beat. The generator is
// not owned and must outlive the signal.
class TSyntheticSignal : public TSignal {
public:
    explicit TSyntheticSignal(const TSyntheticEcg& ecg);
    ~TSyntheticSignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    const TSyntheticEcg& ecg;
};

#pragma once

#include <vector>

#include "model/TSignal.h"

// The end of a recording as a signal of three whole blocks: blocks 0 and 1
// are the recording's last two whole blocks (zeros where it has fewer),
// block 2 its final partial block padded with zeros. A filter chain built
// over it computes blocks 1 and 2 with the same neighbours as over the
// recording itself, where the partial block would read as absent. Takes
// the recording's format, ranges, names and marker value; holds its own copy
// of the samples, so the recording need not outlive it.
class TRecordingTail : public TSignal {
public:
    explicit TRecordingTail(TSignal& recording);
    ~TRecordingTail() override;

    static constexpr int kLastWholeBlock = 1;
    static constexpr int kPartialBlock = 2;

    // Samples of the recording in block 2 (0 when it ends on a whole block).
    int getTailCount() const { return tailCount; }

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    void copyBlocks(TSignal& recording, int channel);

    int tailCount = 0;
    // Per channel, blocks 0 to 2 one after the other.
    std::vector<std::vector<signed char>> samples;
};

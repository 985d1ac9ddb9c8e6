#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "engine/detection/TChannelDetectionWorker.h"
#include "engine/detection/TQRSDetector.h"

class TECGWaveletTransform;

// The wavelet QRS detection with each channel detected on a thread of its own
// (a TChannelDetectionWorker), ahead of the beat building, which stays on the
// calling thread and takes the channels' records in block order. The records,
// the statistics and so the beats are those of TWaveletQRSDetector over the
// same transform.
//
// The calling thread reads the signal's blocks ahead and hands copies to the
// workers; the workers hand back the transform's blocks they computed, which
// the transform given here copies instead of computing them again (for the
// beat builder's measurement signal and the clusterizer's patterns).
//
// The transform is the one over the run's signal; it is not owned and must
// outlive the detector. Driven by one thread, like every detector.
class TParallelQRSDetector final : public TQRSDetector {
public:
    TParallelQRSDetector(TECGWaveletTransform* transform, std::vector<int> sharedScales);
    ~TParallelQRSDetector() override;

    int detectBlock(int channel, int block, BeatData* buffer) override;
    TSignal* getMeasurementSignal() override;
    void start(TSignal* signal, double from, double to, int channel) override;
    void finish() override;

protected:
    int finishChannel(int channel, int lastBlock, BeatData* buffer) override;

private:
    using Result = TChannelDetectionWorker::Result;

    void feedThrough(int block);
    const Result* resultOf(int channel, int block);
    void setHandOvers(bool set);
    void handOver(int channel, Result& result);
    void stopWorkers();

    TECGWaveletTransform* transform;
    std::array<std::unique_ptr<TChannelDetectionWorker>, kMaxChannels> workers;
    std::array<std::deque<Result>, kMaxChannels> results;
    int fedThrough = -1;
    TBlockHandOver<signed char> smoothedBlocks;
    std::vector<int> sharedScales;
    std::vector<TBlockHandOver<double>> scaleBlocks;
};

#include "engine/detection/TParallelQRSDetector.h"

#include <algorithm>

#include "engine/detection/TECGWaveletTransform.h"

namespace {

// Results kept behind the block being detected: the beat builder reads the
// measurement signal up to two seconds before the beat it builds, and beats
// are built a few candidates after their detection.
constexpr int kKeptBehind = 2;

}  // namespace

TParallelQRSDetector::TParallelQRSDetector(TECGWaveletTransform* waveletTransform,
                                           std::vector<int> scales)
    : transform(waveletTransform),
      sharedScales(std::move(scales)),
      scaleBlocks(sharedScales.size()) {}

TParallelQRSDetector::~TParallelQRSDetector() { stopWorkers(); }

TSignal* TParallelQRSDetector::getMeasurementSignal() { return transform->getSmoothedSignal(); }

void TParallelQRSDetector::start(TSignal* source, double from, double to, int detectedChannel) {
    stopWorkers();
    TQRSDetector::start(source, from, to, detectedChannel);
    setHandOvers(true);
    for (int c = 0; c < source->getChannelCount(); ++c) {
        if (detectedChannel >= 0 && detectedChannel != c) continue;
        workers[static_cast<std::size_t>(c)] =
            std::make_unique<TChannelDetectionWorker>(*source, c, from, to, sharedScales);
        fedThrough = workers[static_cast<std::size_t>(c)]->firstNeededBlock() - 1;
    }
}

void TParallelQRSDetector::finish() {
    TQRSDetector::finish();
    stopWorkers();
}

// Workers stop before the hand-overs are taken off the transform, so no
// result arrives afterwards.
void TParallelQRSDetector::stopWorkers() {
    for (auto& worker : workers) worker.reset();
    for (auto& kept : results) kept.clear();
    setHandOvers(false);
    smoothedBlocks.clear();
    for (auto& blocks : scaleBlocks) blocks.clear();
    fedThrough = -1;
}

int TParallelQRSDetector::detectBlock(int c, int block, BeatData* buffer) {
    const Result* result = resultOf(c, block);
    if (result == nullptr) return 0;
    std::copy(result->records.begin(), result->records.end(), buffer);
    setStatistics(c, result->statistics);
    return static_cast<int>(result->records.size());
}

int TParallelQRSDetector::finishChannel(int c, int lastBlock, BeatData* buffer) {
    const auto& kept = results[static_cast<std::size_t>(c)];
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [lastBlock](const Result& r) { return r.block == lastBlock; });
    if (found == kept.end()) return 0;
    std::copy(found->owed.begin(), found->owed.end(), buffer);
    setStatistics(c, found->finalStatistics);
    return static_cast<int>(found->owed.size());
}

// The result of `block` for the channel, taken with the next block's, whose
// transform blocks the beat builder may already read; null for a channel
// that is not detected.
const TParallelQRSDetector::Result* TParallelQRSDetector::resultOf(int c, int block) {
    TChannelDetectionWorker* worker = workers[static_cast<std::size_t>(c)].get();
    if (worker == nullptr) return nullptr;
    // A worker may be kLookahead results past the block taken and reads two
    // blocks past the one it detects. Blocks go in by halves of that, and no
    // further: the signal's cache must still hold the blocks the beat
    // builder reads behind them.
    constexpr int kAhead = TChannelDetectionWorker::kLookahead + 3;
    if (fedThrough < block + kAhead - TChannelDetectionWorker::kLookahead / 2)
        feedThrough(block + kAhead);
    auto& kept = results[static_cast<std::size_t>(c)];
    while (kept.empty() || kept.back().block <= block) {
        kept.push_back(worker->take());
        handOver(c, kept.back());
    }
    while (kept.front().block < block - kKeptBehind) kept.pop_front();
    smoothedBlocks.dropBefore(c, block - kKeptBehind);
    for (auto& blocks : scaleBlocks) blocks.dropBefore(c, block - kKeptBehind);
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [block](const Result& r) { return r.block == block; });
    return found != kept.end() ? &*found : nullptr;
}

void TParallelQRSDetector::setHandOvers(bool set) {
    transform->getSmoothedSignal()->setHandOver(set ? &smoothedBlocks : nullptr);
    for (std::size_t k = 0; k < sharedScales.size(); ++k)
        transform->getScale(sharedScales[k])->setHandOver(set ? &scaleBlocks[k] : nullptr);
}

void TParallelQRSDetector::handOver(int c, Result& result) {
    smoothedBlocks.put(c, result.block, std::move(result.smoothed));
    for (std::size_t k = 0; k < sharedScales.size(); ++k)
        scaleBlocks[k].put(c, result.block, std::move(result.scales[k]));
}

// Hands every worker the signal's blocks up to `block` (within the signal).
void TParallelQRSDetector::feedThrough(int block) {
    const int last = std::min(block, signal->getBlockCount() - 1);
    for (; fedThrough < last; ++fedThrough) {
        const int next = fedThrough + 1;
        for (int c = 0; c < signal->getChannelCount(); ++c) {
            TChannelDetectionWorker* worker = workers[static_cast<std::size_t>(c)].get();
            if (worker == nullptr) continue;
            const auto* data = static_cast<const signed char*>(signal->getBlock(c, next));
            std::vector<signed char> samples(static_cast<std::size_t>(signal->getBlockSize()), 0);
            if (data != nullptr) {
                std::copy_n(data, samples.size(), samples.begin());
                signal->releaseBlock(c, next);
            }
            worker->feed(next, std::move(samples));
        }
    }
}

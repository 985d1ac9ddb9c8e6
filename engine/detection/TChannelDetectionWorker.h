#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/detection/TBlockFeedSignal.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "engine/detection/TWaveletQRSDetector.h"

// Detects one channel of a 250 Hz 8-bit signal on a thread of its own. The
// owner hands in copies of the signal's blocks ahead of time (feed); the
// thread runs the wavelet transform and the QRS detection of its channel over
// them, block after block from the first one, and gives back one Result per
// block, in block order (take). It stays at most kLookahead results ahead of
// the owner and goes on past the signal's end (with blocks that read as
// zeros) until it is destroyed. Once the results are kLookahead ahead it
// waits until half of them are taken, so that it is woken once per batch,
// not once per block; the owner hands blocks in by batches for the same
// reason.
//
// The thread computes only with objects of its own; the owner and the thread
// share nothing but the two queues, under one lock. A failure on the thread
// is passed on by the next take. The object is used by its owner's thread.
class TChannelDetectionWorker {
public:
    using BeatData = TQRSDetector::BeatData;
    using ChannelStatistics = TQRSDetector::ChannelStatistics;
    static constexpr int kLookahead = 8;
    static constexpr int kScaleCount = 4;

    struct Result {
        int block = 0;
        // detectBlock's records and the statistics it set.
        std::vector<BeatData> records;
        ChannelStatistics statistics;
        // What the channel would still owe (and its statistics) if the run
        // ended after this block.
        std::vector<BeatData> owed;
        ChannelStatistics finalStatistics;
        // The block of the smoothed signal and of each shared scale, in the
        // order given (empty past the signal's end).
        std::vector<signed char> smoothed;
        std::vector<std::vector<double>> scales;
    };

    // `format`'s shape is copied; the signal itself is not touched again.
    // The run is that of TQRSDetector::start(signal, from, to, channel), and
    // results start at the block `from` falls in. `sharedScales` are the
    // indices of the scales whose blocks each result carries.
    TChannelDetectionWorker(const TSignal& format, int channel, double from, double to,
                            std::vector<int> sharedScales);
    ~TChannelDetectionWorker();
    TChannelDetectionWorker(const TChannelDetectionWorker&) = delete;
    TChannelDetectionWorker& operator=(const TChannelDetectionWorker&) = delete;

    // The first block whose samples the thread needs (the one before the
    // first result's, as the transform reads a block's neighbours).
    int firstNeededBlock() const;
    // Hands in block `block` of the channel; blocks are handed in order.
    void feed(int block, std::vector<signed char>&& samples);
    // The next result; waits for it. Rethrows the thread's failure.
    Result take();

private:
    void run();
    bool waitForBlocks(int block);
    Result detect(int block);
    bool deliver(Result&& result);

    int firstBlock;
    int blockCount;
    TBlockFeedSignal feedSignal;
    TECGWaveletTransform transform;
    TWaveletQRSDetector detector;
    std::vector<int> sharedScales;
    std::vector<BeatData> buffer;

    std::mutex lock;
    // The thread waits on workToDo (blocks handed in, room for results, or
    // the stop), the owner on resultReady; each side is notified only when
    // it waits and what it waits for has come.
    std::condition_variable workToDo;
    std::condition_variable resultReady;
    bool waitsForBlocks = false;
    bool waitsForRoom = false;
    int neededBlock = 0;
    bool ownerWaits = false;
    std::deque<std::pair<int, std::vector<signed char>>> inbox;
    int fedThrough = -1;
    std::deque<Result> outbox;
    std::exception_ptr failure;
    bool stopping = false;
    std::thread thread;
};

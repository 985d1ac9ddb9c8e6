/*
 * Runs wavelet transform and QRS detection for one channel on its own thread, linked to the owner
 * by two queues under one lock. feed() fills the inbox; the thread loops through waitForBlocks(),
 * detect() and deliver(), and take() empties the outbox. Each side sets a flag while it waits, so
 * that the other notifies only when needed. An exception ends the loop and is kept for take().
 */
#include "engine/detection/TChannelDetectionWorker.h"

#include <algorithm>

namespace {

// The block's values, or none when the signal has no such block.
template <class T>
std::vector<T> copyBlock(TSignal* signal, int channel, int block) {
    // The values are copied before the block is released, since the pointer may not be used after
    // that.
    const T* data = static_cast<const T*>(signal->getBlock(channel, block));
    if (data == nullptr) return {};
    std::vector<T> values(data, data + signal->getBlockSize());
    signal->releaseBlock(channel, block);
    return values;
}

}  // namespace

namespace {

// The worker's signal has the detected channel only.
constexpr int kOwnChannel = 0;
// The detector holds three blocks of each scale and reads one more while it
// computes the next; the signal under them is read three blocks at a time.
constexpr std::size_t kWorkerCacheTrigger = 6;

}  // namespace

TChannelDetectionWorker::TChannelDetectionWorker(const TSignal& format, int channel, double from,
                                                 double to, std::vector<int> scales)
    : firstBlock(format.secondsToSamples(from) / format.getBlockSize()),
      blockCount(format.getBlockCount()),
      feedSignal(format, channel),
      transform(&feedSignal),
      detector(&transform),
      sharedScales(std::move(scales)),
      buffer(static_cast<std::size_t>(format.getBlockSize())) {
    feedSignal.setCacheTrigger(kWorkerCacheTrigger);
    transform.getSmoothedSignal()->setCacheTrigger(kWorkerCacheTrigger);
    for (int k = 0; k < kScaleCount; ++k)
        transform.getScale(k)->setCacheTrigger(kWorkerCacheTrigger);
    detector.start(&feedSignal, from, to, kOwnChannel);
    // Started last: the caches and the detector must be set up by now, because from here on only
    // the thread uses them.
    thread = std::thread([this] { run(); });
}

TChannelDetectionWorker::~TChannelDetectionWorker() {
    {
        // The flag is set under the lock so that the thread cannot miss it between testing its
        // wait condition and going to sleep. The join then keeps the members alive until the
        // thread has left them.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    workToDo.notify_all();
    thread.join();
}

// Detecting block 5 reads scale block 4, which is computed from signal block 3, so a first result
// at 5 needs feeding from 3.
int TChannelDetectionWorker::firstNeededBlock() const { return std::max(firstBlock - 2, 0); }

void TChannelDetectionWorker::feed(int block, std::vector<signed char>&& samples) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        inbox.emplace_back(block, std::move(samples));
        fedThrough = block;
        // Blocks short of the needed one just collect in the inbox without waking the thread.
        wake = waitsForBlocks && fedThrough >= neededBlock;
    }
    if (wake) workToDo.notify_one();
}

TChannelDetectionWorker::Result TChannelDetectionWorker::take() {
    std::unique_lock<std::mutex> guard(lock);
    ownerWaits = true;
    resultReady.wait(guard, [this] { return !outbox.empty() || failure != nullptr; });
    ownerWaits = false;
    // Results finished before a failure are handed out first. The failure is kept, so every later
    // take throws it again.
    if (outbox.empty()) std::rethrow_exception(failure);
    Result result = std::move(outbox.front());
    outbox.pop_front();
    // Tests for equality so that a batch wakes the thread once: it went to sleep with 8 results
    // waiting, and the take that leaves 4 wakes it.
    const bool wake = waitsForRoom && outbox.size() == kLookahead / 2;
    guard.unlock();
    if (wake) workToDo.notify_one();
    return result;
}

void TChannelDetectionWorker::run() {
    try {
        for (int block = firstBlock; waitForBlocks(block); ++block) {
            if (!deliver(detect(block))) return;
        }
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        failure = std::current_exception();
        resultReady.notify_one();
    }
}

// Block `block` is detected on the scales of it and its neighbours, each
// computed from the signal's block before, itself and the one after: the
// signal's blocks up to block + 2 must be in. Moves them into the feed.
bool TChannelDetectionWorker::waitForBlocks(int block) {
    std::deque<std::pair<int, std::vector<signed char>>> arrived;
    {
        std::unique_lock<std::mutex> guard(lock);
        // Capped at the last block, so that the thread needs no more feeding near and past the
        // end: with 10 blocks, detecting block 9 waits for block 9, not 11.
        neededBlock = std::min(block + 2, blockCount - 1);
        waitsForBlocks = true;
        workToDo.wait(guard, [this] { return stopping || fedThrough >= neededBlock; });
        waitsForBlocks = false;
        if (stopping) return false;
        // Takes all that has arrived in one step, so that the lock is not held while the blocks
        // are moved into the feed.
        arrived.swap(inbox);
    }
    for (auto& [index, samples] : arrived) feedSignal.put(index, std::move(samples));
    // Block - 2 must stay, as the scales of block - 1 are computed from it.
    feedSignal.dropBefore(block - 2);
    return true;
}
TChannelDetectionWorker::Result TChannelDetectionWorker::detect(int block) {
    Result result;
    result.block = block;
    const int count = detector.detectBlock(kOwnChannel, block, buffer.data());
    // Copied out at once, because the call for the owed records below writes into the same buffer.
    result.records.assign(buffer.begin(), buffer.begin() + count);
    result.statistics = detector.statisticsOf(kOwnChannel);
    // Starts as a copy, so that working out the owed records leaves the block's own statistics as
    // they are.
    result.finalStatistics = result.statistics;
    const int owed =
        detector.owedRecords(kOwnChannel, block, buffer.data(), result.finalStatistics);
    result.owed.assign(buffer.begin(), buffer.begin() + owed);
    result.smoothed = copyBlock<signed char>(transform.getSmoothedSignal(), kOwnChannel, block);
    for (int scale : sharedScales)
        result.scales.push_back(copyBlock<double>(transform.getScale(scale), kOwnChannel, block));
    return result;
}

bool TChannelDetectionWorker::deliver(Result&& result) {
    std::unique_lock<std::mutex> guard(lock);
    if (outbox.size() >= static_cast<std::size_t>(kLookahead)) {
        waitsForRoom = true;
        workToDo.wait(guard, [this] {
            return stopping || outbox.size() <= static_cast<std::size_t>(kLookahead / 2);
        });
        waitsForRoom = false;
    }
    if (stopping) return false;
    outbox.push_back(std::move(result));
    const bool wake = ownerWaits;
    // Unlocked before notifying, so that the woken owner does not run straight into a held lock.
    guard.unlock();
    if (wake) resultReady.notify_one();
    return true;
}

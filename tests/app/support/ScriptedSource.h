#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "devices/TSource.h"

// A recording source for the acquisition tests: each read returns the next
// scripted count (that many bytes of value 1; -1 is a read error), and
// hasMoreData is true until the script is used up. One read may be made to
// block until cancel() — the driver read that Abort has to get out of.
class ScriptedSource : public TSource {
public:
    ScriptedSource(int channels, int rate, std::vector<int> readCounts);

    // The read of that index (0 first) blocks until cancel(), then gives -1,
    // or until release(), then gives 0 bytes.
    void blockAtRead(int index) { blockingRead = index; }
    void release();
    // Whether the blocking read has begun (the worker waits in it).
    bool isBlocked();

    void begin() override { begun = true; }
    bool hasMoreData() override { return next < static_cast<int>(counts.size()); }
    int getProgress() override;
    int read(std::span<std::uint8_t> buffer) override;
    void end() override { ended = true; }
    void cancel() override;

    int getChannelCount() const override { return channels; }
    int getSamplingRate() const override { return rate; }
    int getBytesPerSample() const override { return 1; }
    int getBitsPerSample() const override { return 8; }
    double getMinValue() const override { return -4.0; }
    double getMaxValue() const override { return 4.0; }

    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    std::atomic<int> reads{0};

private:
    int channels;
    int rate;
    std::vector<int> counts;
    std::atomic<int> next{0};
    int blockingRead = -1;
    std::mutex mutex;
    std::condition_variable wake;
    bool blocked = false;
    bool cancelled = false;
    bool released = false;
};

#pragma once

#include <vector>

#include "model/TSignal.h"

// In-memory stand-in for the recording file: signed 8-bit samples held as
// interleaved frames (channel 0, 1, ... of one instant, then the next), served
// through the TSignal block cache exactly as the file signal serves them.
//
// - Format after construction: 8 sample bits, 8 resolution bits, every
//   channel's range -1.0 to 1.0, no pacemaker, marker TSignal::kNoMarker.
// - Every sample is readable: a signal of 10,000 samples has three blocks,
//   the last one holding 0 from sample 10,000 on, as the file signal does.
// - Appends grow it like the file signal (an incomplete frame counts once a
//   later append completes it) and notify the observers.
// - getLoadCount / getLiveBlockCount let tests watch the cache.
class MemorySignal : public TSignal {
public:
    // One vector per channel (1 to 4 of them, all of one length), values in
    // [-128, 127]. Throws std::invalid_argument on anything else, EHolterError
    // for a bad rate.
    MemorySignal(int sampleRate, const std::vector<std::vector<int>>& channelSamples);
    // An empty signal of `channels` channels, to be filled by appends.
    MemorySignal(int sampleRate, int channels);
    ~MemorySignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;
    void appendSamples(const signed char* frames, int byteCount) override;
    void appendChannelSamples(const signed char* const* channelArrays, int count) override;

    // loadBlock calls so far.
    int getLoadCount() const { return loadCount; }
    // Blocks made by loadBlock and not yet given back through freeBlock.
    int getLiveBlockCount() const { return liveBlocks; }

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    void storeFrames(const signed char* bytes, std::size_t byteCount);

    std::vector<signed char> frames;
    int loadCount = 0;
    int liveBlocks = 0;
};

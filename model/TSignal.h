#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "model/TChannel.h"

class TSignalObserver;

// Abstract multichannel ECG recording: 1 to 4 channels of integer samples at
// one integer rate. Samples are reached per channel in blocks of 4096 that an
// implementation produces on demand (loadBlock) and frees (freeBlock); a
// reference-counted cache keeps recently loaded blocks.
//
// Cache contract:
// - Every recorded sample is readable, by every reader alike (there is no
//   mode to set): blockCount = sampleCount / blockSize rounded up, so a
//   final partial block (the tail) is a block of its own, holding 0 from
//   sampleCount on. Those zeros were never recorded: a reader that draws or
//   writes samples stops at getSampleCount() (getBlockSamples gives each
//   block's recorded part), and only a filter may read them, as the silence
//   after the end.
// - The tail block is dropped from the cache whenever the count changes, so
//   it is never read stale; one still referenced across an append keeps the
//   zeros it was loaded with. Every other loaded block never changes.
// - Every non-null getBlock result holds one reference, given back with one
//   releaseBlock with the same arguments.
// - When more than 64 blocks (the cache trigger) are loaded, a miss first
//   frees the block loaded earliest among those with no reference (first
//   loaded, first out; a hit does not reorder), so 65 blocks stay loaded. A miss frees at most one
//   block; when every loaded block is referenced the cache grows.
// - All channels share the one list and the one limit.
//
// Implementations: call setFormat and setSampleCount from the constructor,
// call freeAllBlocks from the destructor (freeBlock is virtual, so the base
// destructor cannot), and call TSignal::appendSamples at the end of their own
// appends so that observers are told.
//
// UI thread only; nothing is synchronised.
class TSignal {
public:
    static constexpr int kMaxChannels = 4;
    static constexpr int kBlockSize = 4096;
    static constexpr int kMaxBlocksPerChannel = 32768;
    // Above this many loaded blocks a miss evicts one unreferenced block.
    static constexpr std::size_t kCacheTrigger = 64;
    // The marker used when no recorder version can be read: outside the 8-bit
    // range, so no stored sample equals it.
    static constexpr int kNoMarker = -8192;
    static constexpr int kEightBitMarker = -128;

    TSignal();
    virtual ~TSignal();

    TSignal(const TSignal&) = delete;
    TSignal& operator=(const TSignal&) = delete;

    // --- samples (implementations) ---

    // 0 for an index outside [0, sampleCount) or for a channel outside
    // [0, channelCount).
    virtual int getSample(int channel, int index) = 0;
    // Writes exactly `count` doubles to out; positions before 0, from
    // sampleCount on or of a bad channel receive 0.0. Nothing when count < 1.
    virtual void readSamples(int channel, int start, int count, double* out) = 0;

    // Appends byteCount bytes of interleaved frames (channel 0, 1, ... of one
    // instant, then the next). The base only notifies the observers.
    virtual void appendSamples(const signed char* frames, int byteCount);
    // Appends `count` frames given as one array per channel. The base only
    // notifies the observers.
    virtual void appendChannelSamples(const signed char* const* channelArrays, int count);
    virtual void notifyChanged();

    // --- format ---

    int getChannelCount() const { return channelCount; }
    // Null for an index outside [0, channelCount).
    TChannel* getChannel(int index) const;
    int getSampleCount() const { return sampleCount; }
    int getSampleRate() const { return sampleRate; }
    int getSampleBits() const { return sampleBits; }
    int getResolutionBits() const { return resolutionBits; }
    int getBlockSize() const { return blockSize; }
    int getBlockCount() const { return blockCount; }
    int getMarkerValue() const { return markerValue; }
    bool getPacemaker() const { return pacemaker; }
    // Samples of the final partial block (0 when the count ends on a block
    // boundary).
    int getTailLength() const { return sampleCount % blockSize; }
    // The recorded samples in block `block`: blockSize for a whole block,
    // the tail length for the final partial one, 0 outside [0, blockCount).
    int getBlockSamples(int block) const;

    // Seconds.
    double getDuration() const;
    double samplesToSeconds(int n) const;
    // sampleRate * s + 0.5 truncated toward zero (so -0.011 s at 250 Hz gives
    // -2); saturated to the int range.
    int secondsToSamples(double s) const;

    // Sets the recorder resolution and re-applies every channel's range so
    // that each scale follows it.
    void setResolution(int bits);
    // Sets the same range on every channel.
    void setRange(double min, double max);
    void setMarkerValue(int value);
    void setPacemaker(bool value);
    // Recorders above version 3 mark pacemaker spikes with -128; older ones
    // (and texts that are not a number) with kNoMarker. "." is the decimal
    // point whatever the locale; blanks and control characters around the
    // number are ignored; the whole remaining text must be the number.
    void setMarkerFromVersion(std::string_view version);

    // --- block cache ---

    // Pointer to the block's samples (the implementation's sample type), or
    // null when the channel or block is out of range or the block could not
    // be loaded; a null result takes no reference.
    void* getBlock(int channel, int block);
    // Ends one use of a block; out-of-range arguments and a block without
    // references are ignored. The block stays loaded.
    void releaseBlock(int channel, int block);

    std::size_t getLoadedBlockCount() const { return loadedBlocks.size(); }
    // Sets the cache trigger (kCacheTrigger by default), for a signal whose
    // reader holds only a few blocks at a time.
    void setCacheTrigger(std::size_t blocks) { cacheTrigger = blocks; }
    bool isBlockLoaded(int channel, int block) const;
    // 0 for an unloaded block or out-of-range arguments.
    int getBlockRefCount(int channel, int block) const;

    // --- observers (not owned) ---

    // Appends without checking for duplicates.
    void addObserver(TSignalObserver* observer);
    // Removes every registration of the observer. Safe during a notification:
    // a removed observer is not called afterwards, the others still are.
    void removeObserver(TSignalObserver* observer);
    // Calls signalChanged on the observers in registration order. Observers
    // added during the notification are called from the next one on.
    void notifyObservers();

protected:
    struct TBlockEntry {
        void* data = nullptr;
        int refCount = 0;
    };

    // Allocates and fills block `block` of `channel` (blockSize samples of the
    // implementation's type); called only for a block in [0, blockCount). In
    // the tail block a stored signal gives 0 from sampleCount on, a derived
    // one what it computes from its source's zeros.
    // May return null when the block cannot be produced.
    virtual void* loadBlock(int channel, int block) = 0;
    // Frees what loadBlock returned; must accept null.
    virtual void freeBlock(void* data) = 0;

    // Sets the format and creates the channels and block tables. Throws
    // EHolterError for a channel count outside [1, 4] or a rate below 1.
    void setFormat(int channels, int rate, int bitsPerSample, int resolution);
    // For a signal computed from `source`: its block size, sample and
    // resolution bits and marker, and `count` of its channels from `first`
    // on (names and ranges), at `rate`. Throws as setFormat.
    void deriveFormat(const TSignal& source, int rate, int first, int count);
    // Sets sampleCount and blockCount. Throws EHolterError, changing nothing,
    // when the count is negative or needs more than kMaxBlocksPerChannel
    // blocks, the tail included; implementations call requireCapacity before they store
    // anything so that a refused append leaves no trace.
    void setSampleCount(long long count);
    void requireCapacity(long long count) const;

    // Frees every loaded block whatever its references. For the destructors
    // of implementations only; the signal is unusable afterwards.
    void freeAllBlocks();

    // getSample over the cache for blocks of sample type T.
    template <class T>
    int sampleFromBlocks(int channel, int index);
    // readSamples over the cache for blocks of sample type T: each block is
    // taken once per call.
    template <class T>
    void readFromBlocks(int channel, int start, int count, double* out);

    int channelCount = 0;
    std::array<std::unique_ptr<TChannel>, kMaxChannels> channels;
    int blockSize = kBlockSize;
    int blockCount = 0;
    int sampleCount = 0;
    int sampleRate = 0;
    int markerValue = kNoMarker;
    bool pacemaker = false;
    int sampleBits = 0;
    int resolutionBits = 0;

private:
    void allocBlockTable();
    TBlockEntry* findEntry(int channel, int block) const;
    void freeUnusedBlock();
    void dropTailBlock();
    void dropRemovedObservers();

    std::vector<std::unique_ptr<TBlockEntry[]>> blockTables;
    std::deque<TBlockEntry*> loadedBlocks;
    std::size_t cacheTrigger = kCacheTrigger;
    std::vector<TSignalObserver*> observers;
    int notifyDepth = 0;
    bool observersRemoved = false;
};

template <class T>
int TSignal::sampleFromBlocks(int channel, int index) {
    if (index < 0 || index >= sampleCount) return 0;
    const int block = index / blockSize;
    const T* data = static_cast<const T*>(getBlock(channel, block));
    if (data == nullptr) return 0;
    const int value = static_cast<int>(data[index % blockSize]);
    releaseBlock(channel, block);
    return value;
}

template <class T>
void TSignal::readFromBlocks(int channel, int start, int count, double* out) {
    if (count < 1) return;
    const long long first = start;
    const long long end = first + count;
    // [from, to) is the recorded part of the request; zeros before and after.
    const long long from = std::min(std::max(first, 0LL), end);
    const long long to = std::max(from, std::min<long long>(end, sampleCount));
    std::fill(out, out + (from - first), 0.0);
    for (long long pos = from; pos < to;) {
        const int block = static_cast<int>(pos / blockSize);
        const long long blockEnd = std::min(to, static_cast<long long>(block + 1) * blockSize);
        double* dest = out + (pos - first);
        const T* data = static_cast<const T*>(getBlock(channel, block));
        if (data == nullptr) {
            std::fill(dest, dest + (blockEnd - pos), 0.0);
        } else {
            const T* src = data + (pos - static_cast<long long>(block) * blockSize);
            std::transform(src, src + (blockEnd - pos), dest,
                           [](T v) { return static_cast<double>(v); });
            releaseBlock(channel, block);
        }
        pos = blockEnd;
    }
    std::fill(out + (to - first), out + count, 0.0);
}

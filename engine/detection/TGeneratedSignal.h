#pragma once

#include <array>
#include <concepts>
#include <span>

#include "engine/detection/TBlockHandOver.h"
#include "engine/detection/TBlockPool.h"
#include "engine/detection/TFilter.h"
#include "model/TSignal.h"
#include "model/TSignalObserver.h"

// A signal computed block by block from another one, its source, through a
// filter: output block b of channel c is the filter applied to source blocks
// b - 1, b and b + 1 of channel c (zeros before the first and after the last
// sample). Blocks are computed when first read and kept in this signal's
// own cache.
//
// Instantiations: TGeneratedSignal<signed char, signed char> (8-bit output:
// pre-processing, the display filter chain, the smoothed signal) and
// TGeneratedSignal<signed char, double> (the wavelet scales; its blocks hold
// doubles and getSample truncates them toward zero).
//
// Format: the source's channel count, channel names and ranges, rate, sample
// and resolution bits, marker value and block size; the pacemaker flag is not
// taken over. The sample count follows the source while it grows; the tail
// block is computed again (TSignal drops it), other blocks already computed
// are not (the one before the tail keeps the zeros it saw past the source's
// end) and this signal's own observers are not told.
//
// Ownership: neither the source nor the filters are owned; both must outlive
// the signal. The signal registers with its source on construction and
// deregisters when it dies.
template <class In, class Out>
class TGeneratedSignal : public TSignal, public TSignalObserver {
public:
    using Filter = TFilter<In, Out>;

    // One filter for every channel. Throws EFormError for a null source or
    // filter.
    TGeneratedSignal(TSignal* source, Filter* filter);
    // One filter per source channel (entries past the source's channel count
    // are ignored); a null entry passes that channel's samples through
    // unchanged. Throws EFormError for a null source or fewer entries than
    // channels.
    TGeneratedSignal(TSignal* source, std::span<Filter* const> channelFilters) requires
        std::same_as<Out, signed char>;
    ~TGeneratedSignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;
    void signalChanged() override;

    TSignal* getSource() const { return source; }
    // Blocks computed elsewhere that a load copies instead of computing
    // them (null: none). Not owned; must stay set no longer than it lives.
    void setHandOver(const TBlockHandOver<Out>* blocks) { handOver = blocks; }

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    void copyFormatFromSource();
    void computeBlock(int channel, int block, Out* output);
    void copySourceBlock(int channel, int block, Out* output);
    void followSource();

    TSignal* source;
    Filter* filter;
    std::array<Filter*, kMaxChannels> channelFilters{};
    const TBlockHandOver<Out>* handOver = nullptr;
    TBlockPool<Out> pool;
};

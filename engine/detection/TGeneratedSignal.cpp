/*
 * Computes derived blocks on demand: loadBlock takes a buffer from the pool, computeBlock fills it
 * from the hand-over, a filter or a plain copy of the source, and freeBlock returns it to the
 * pool. The source may itself be a generated signal, so one read can set off loads further up the
 * chain. Construction takes over the source's format and sample count before registering as its
 * observer; later growth arrives through signalChanged.
 */
#include "engine/detection/TGeneratedSignal.h"

#include "platform/Errors.h"

namespace {

// Runs in the initialiser of source, the first member declared here, so a null source throws
// before the pool's initialiser dereferences it.
TSignal* requireSource(TSignal* source) {
    if (source == nullptr)
        throw EFormError("TGeneratedSignal : no se determinó la señal de origen");
    return source;
}

}  // namespace

template <class In, class Out>
TGeneratedSignal<In, Out>::TGeneratedSignal(TSignal* sourceSignal, Filter* blockFilter)
    : source(requireSource(sourceSignal)),
      filter(blockFilter),
      pool(static_cast<std::size_t>(sourceSignal->getBlockSize())) {
    // Must come before the registration in copyFormatFromSource: a constructor that throws never
    // runs its destructor, so nothing would deregister the object.
    if (filter == nullptr) throw EFormError("TGeneratedSignal : no se determinó el filtro");
    copyFormatFromSource();
}

template <class In, class Out>
TGeneratedSignal<In, Out>::TGeneratedSignal(
    TSignal* sourceSignal, std::span<Filter* const> filters) requires std::same_as<Out, signed char>
    : source(requireSource(sourceSignal)),
      filter(nullptr),
      pool(static_cast<std::size_t>(sourceSignal->getBlockSize())) {
    if (filters.size() < static_cast<std::size_t>(source->getChannelCount()))
        throw EFormError("TGeneratedSignal : falta el filtro de un canal");
    for (int c = 0; c < source->getChannelCount(); ++c)
        channelFilters[static_cast<std::size_t>(c)] = filters[static_cast<std::size_t>(c)];
    copyFormatFromSource();
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::copyFormatFromSource() {
    deriveFormat(*source, source->getSampleRate(), 0, source->getChannelCount());
    followSource();
    source->addObserver(this);
}

template <class In, class Out>
TGeneratedSignal<In, Out>::~TGeneratedSignal() {
    // The blocks go back here because the pool and this class's freeBlock no longer exist once the
    // TSignal destructor runs.
    source->removeObserver(this);
    freeAllBlocks();
}

template <class In, class Out>
int TGeneratedSignal<In, Out>::getSample(int channel, int index) {
    return sampleFromBlocks<Out>(channel, index);
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<Out>(channel, start, count, out);
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::signalChanged() {
    followSource();
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::followSource() {
    setSampleCount(source->getSampleCount());
}

// A source that fails to give its block leaves the buffer in the pool.
template <class In, class Out>
void* TGeneratedSignal<In, Out>::loadBlock(int channel, int block) {
    if (block >= blockCount) return nullptr;
    Out* output = pool.take();
    try {
        computeBlock(channel, block, output);
    } catch (...) {
        pool.give(output);
        throw;
    }
    return output;
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::computeBlock(int channel, int block, Out* output) {
    if (handOver != nullptr && handOver->copyTo(channel, block, output)) return;
    // The common filter wins over the table; with the per-channel constructor it is null, and a
    // null table entry then means a plain copy.
    Filter* chosen = filter != nullptr ? filter : channelFilters[static_cast<std::size_t>(channel)];
    if (chosen == nullptr) {
        copySourceBlock(channel, block, output);
        return;
    }
    // The window keeps its source blocks referenced while apply reads them and gives them back on
    // leaving, also when apply throws.
    TFilterWindow<In> window(source);
    window.moveTo(channel, block);
    chosen->apply(window, output);
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::copySourceBlock(int channel, int block, Out* output) {
    const In* data = static_cast<const In*>(source->getBlock(channel, block));
    // An absent source block becomes zeros here and holds no reference to give back.
    gatherBlocks<In, Out>(nullptr, data, nullptr, blockSize, 0, blockSize, output);
    if (data != nullptr) source->releaseBlock(channel, block);
}

template <class In, class Out>
void TGeneratedSignal<In, Out>::freeBlock(void* data) {
    pool.give(static_cast<Out*>(data));
}

template class TGeneratedSignal<signed char, signed char>;
template class TGeneratedSignal<signed char, double>;

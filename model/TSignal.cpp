/*
 * Holds a signal's format, its channels, a cache of sample blocks and the observers to notify.
 * setFormat builds the channels and block tables, and setSampleCount then fixes how many blocks
 * can be addressed. Readers pair getBlock with releaseBlock; a block is loaded on first use and
 * stays cached until eviction, a change of the sample count or freeAllBlocks drops it. Observers
 * may be removed while a notification is running.
 */
#include "model/TSignal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/TSignalObserver.h"
#include "platform/Errors.h"

namespace {

// Truncation toward zero as a C cast would do, without its undefined
// behaviour for values outside the int range; NaN gives 0.
int truncateSaturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<int>::max();
    // The bound is one below the smallest int because -2147483648.5 still truncates to a value
    // that fits.
    if (v <= -2147483649.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string_view trimControlsAndBlanks(std::string_view text) {
    auto isBlank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The whole text must be one finite decimal number with "." as the decimal
// point; anything else counts as 0.
double versionNumber(std::string_view text) {
    text = trimControlsAndBlanks(text);
    // from_chars accepts no leading plus, so one is dropped; "+-3" keeps its plus and therefore
    // fails to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing text such as the "b" in "3.1b" leaves ptr short of the end; the finite check is
    // needed because from_chars also parses "inf" and "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return 0.0;
    return value;
}

}  // namespace

TSignal::TSignal() = default;

TSignal::~TSignal() = default;

void TSignal::appendSamples(const signed char* /*frames*/, int /*byteCount*/) { notifyObservers(); }

void TSignal::appendChannelSamples(const signed char* const* /*channelArrays*/, int /*count*/) {
    notifyObservers();
}

void TSignal::notifyChanged() { notifyObservers(); }

TChannel* TSignal::getChannel(int index) const {
    if (index < 0 || index >= channelCount) return nullptr;
    return channels[static_cast<std::size_t>(index)].get();
}

int TSignal::getBlockSamples(int block) const {
    if (block < 0 || block >= blockCount) return 0;
    // The last block may be partial: with 3500 samples in blocks of 1000, block 3 holds 500.
    return std::min(blockSize, sampleCount - block * blockSize);
}

double TSignal::getDuration() const { return samplesToSeconds(sampleCount); }

double TSignal::samplesToSeconds(int n) const { return static_cast<double>(n) / sampleRate; }

// Adding 0.5 before truncation rounds non-negative times to the nearest sample: at 200 Hz, 0.013 s
// gives 2.6 + 0.5, hence 3.
int TSignal::secondsToSamples(double s) const { return truncateSaturated(sampleRate * s + 0.5); }

void TSignal::setResolution(int bits) {
    resolutionBits = bits;
    for (int c = 0; c < channelCount; ++c) {
        TChannel* channel = getChannel(c);
        // Sets each channel's current range again once resolutionBits is stored, so that setRange
        // runs with the new resolution in place.
        channel->setRange(channel->getMin(), channel->getMax());
    }
}

void TSignal::setRange(double min, double max) {
    for (int c = 0; c < channelCount; ++c) getChannel(c)->setRange(min, max);
}

void TSignal::setMarkerValue(int value) { markerValue = value; }

void TSignal::setPacemaker(bool value) { pacemaker = value; }

void TSignal::setMarkerFromVersion(std::string_view version) {
    // The comparison is strict: "3.0" gives no marker and "3.1" does. Unreadable text counts as 0
    // and so also gives none.
    markerValue = versionNumber(version) > 3.0 ? kEightBitMarker : kNoMarker;
}

// ---------------------------------------------------------------- block cache

TSignal::TBlockEntry* TSignal::findEntry(int channel, int block) const {
    // Bounded by blockCount, not by the table's capacity, so entries past the current end of the
    // signal cannot be reached.
    if (channel < 0 || channel >= channelCount || block < 0 || block >= blockCount) return nullptr;
    return &blockTables[static_cast<std::size_t>(channel)][static_cast<std::size_t>(block)];
}

// Each call that returns data adds one reference, which the caller gives back with releaseBlock;
// until then the block cannot be evicted. Returns null for an index out of range or a failed load,
// and then there is nothing to release.
void* TSignal::getBlock(int channel, int block) {
    TBlockEntry* entry = findEntry(channel, block);
    if (entry == nullptr) return nullptr;
    if (entry->data == nullptr) {
        // The trigger is a soft limit: at most one block is freed per load, and none when all are
        // referenced, so the list can grow beyond it.
        if (loadedBlocks.size() > cacheTrigger) freeUnusedBlock();
        // A block that cannot be produced is neither listed nor referenced,
        // so the list never holds an entry without data.
        entry->data = loadBlock(channel, block);
        if (entry->data == nullptr) return nullptr;
        entry->refCount = 0;
        loadedBlocks.push_back(entry);
    }
    ++entry->refCount;
    return entry->data;
}

void TSignal::releaseBlock(int channel, int block) {
    TBlockEntry* entry = findEntry(channel, block);
    // At zero references the data stay cached, ready for the next getBlock, and merely become
    // evictable. The count never goes below zero.
    if (entry != nullptr && entry->refCount > 0) --entry->refCount;
}

// Blocks are listed in load order, so the one freed is the unreferenced block loaded longest ago,
// not the one least recently used.
void TSignal::freeUnusedBlock() {
    for (auto it = loadedBlocks.begin(); it != loadedBlocks.end(); ++it) {
        TBlockEntry* entry = *it;
        if (entry->refCount == 0 && entry->data != nullptr) {
            freeBlock(entry->data);
            entry->data = nullptr;
            loadedBlocks.erase(it);
            // Leaving at once matters, since the erase has invalidated the iterator.
            return;
        }
    }
}

// Frees the tail block of every channel unless it is referenced.
void TSignal::dropTailBlock() {
    // A full last block keeps its length when the sample count grows, so only a partial one has to
    // be reloaded.
    if (getTailLength() == 0) return;
    for (int c = 0; c < channelCount; ++c) {
        TBlockEntry* entry = findEntry(c, blockCount - 1);
        if (entry == nullptr || entry->data == nullptr || entry->refCount > 0) continue;
        freeBlock(entry->data);
        entry->data = nullptr;
        std::erase(loadedBlocks, entry);
    }
}

// Ignores reference counts, so pointers obtained from getBlock must no longer be in use when this
// runs.
void TSignal::freeAllBlocks() {
    for (TBlockEntry* entry : loadedBlocks) {
        freeBlock(entry->data);
        entry->data = nullptr;
        entry->refCount = 0;
    }
    loadedBlocks.clear();
}

bool TSignal::isBlockLoaded(int channel, int block) const {
    const TBlockEntry* entry = findEntry(channel, block);
    return entry != nullptr && entry->data != nullptr;
}

int TSignal::getBlockRefCount(int channel, int block) const {
    const TBlockEntry* entry = findEntry(channel, block);
    return entry != nullptr && entry->data != nullptr ? entry->refCount : 0;
}

// ----------------------------------------------------------- implementations

void TSignal::setFormat(int channels, int rate, int bitsPerSample, int resolution) {
    // Both arguments are checked before any member changes, so a refused format leaves the signal
    // as it was.
    if (channels < 1 || channels > kMaxChannels)
        throw EHolterError("TSignal::setFormat : número de canales inválido");
    if (rate < 1) throw EHolterError("TSignal::setFormat : frecuencia de muestreo inválida");
    channelCount = channels;
    for (int c = 0; c < channelCount; ++c)
        this->channels[static_cast<std::size_t>(c)] = std::make_unique<TChannel>(c, this);
    sampleRate = rate;
    sampleBits = bitsPerSample;
    resolutionBits = resolution;
    allocBlockTable();
}

// Channels first to first + count - 1 of the source become channels 0 to count - 1 here; the
// source must have them all, as the looked-up pointers are used unchecked.
void TSignal::deriveFormat(const TSignal& source, int rate, int first, int count) {
    blockSize = source.getBlockSize();
    setFormat(count, rate, source.getSampleBits(), source.getResolutionBits());
    for (int c = 0; c < channelCount; ++c) {
        const TChannel* from = source.getChannel(first + c);
        TChannel* to = getChannel(c);
        // Names and ranges are copied after setFormat because it replaces the channel objects.
        to->setName(from->getName());
        to->setRange(from->getMin(), from->getMax());
    }
    setMarkerValue(source.getMarkerValue());
}

void TSignal::allocBlockTable() {
    blockTables.clear();
    for (int c = 0; c < channelCount; ++c)
        blockTables.push_back(std::make_unique<TBlockEntry[]>(kMaxBlocksPerChannel));
}

void TSignal::requireCapacity(long long count) const {
    // The product is formed in long long so that the limit itself cannot overflow an int.
    if (count < 0 || count > static_cast<long long>(kMaxBlocksPerChannel) * blockSize)
        throw EHolterError("TSignal::setSampleCount : la señal excede 32768 bloques por canal");
}

void TSignal::setSampleCount(long long count) {
    requireCapacity(count);
    // Must come before the new count is stored: dropTailBlock finds the old tail through the old
    // blockCount.
    if (count != sampleCount) dropTailBlock();
    sampleCount = static_cast<int>(count);
    // A partial block counts as one more: 3500 samples in blocks of 1000 make 3 + 1 = 4 blocks.
    blockCount = sampleCount / blockSize + (getTailLength() > 0 ? 1 : 0);
}

// ------------------------------------------------------------------ observers

void TSignal::addObserver(TSignalObserver* observer) { observers.push_back(observer); }

// Outside a notification every entry of the observer is erased at once; erasing during one would
// shift the entries and make the walk skip some.
void TSignal::removeObserver(TSignalObserver* observer) {
    if (notifyDepth == 0) {
        std::erase(observers, observer);
        return;
    }
    // A notification is walking the list: blank the entries, compact later.
    std::replace(observers.begin(), observers.end(), observer,
                 static_cast<TSignalObserver*>(nullptr));
    observersRemoved = true;
}

// Notifications may nest, as an observer can trigger another one. The guard counts the depth, also
// when an observer throws, and only the outermost level compacts the list.
void TSignal::notifyObservers() {
    struct DepthGuard {
        TSignal& signal;
        explicit DepthGuard(TSignal& s) : signal(s) { ++signal.notifyDepth; }
        ~DepthGuard() {
            if (--signal.notifyDepth == 0) signal.dropRemovedObservers();
        }
    } guard(*this);
    // The count is fixed beforehand, so observers added during the walk wait for the next
    // notification. Indexing stays valid when such an addition reallocates the vector.
    const std::size_t count = observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries blanked by removeObserver are skipped, so an observer removed during the walk is
        // not called afterwards.
        if (TSignalObserver* observer = observers[i]) observer->signalChanged();
    }
}

void TSignal::dropRemovedObservers() {
    if (observersRemoved) std::erase(observers, static_cast<TSignalObserver*>(nullptr));
    observersRemoved = false;
}

/*
 * Stores samples as interleaved bytes in `frames` and hands them out through the base's block
 * cache. Constructors and appends all end in storeFrames(), which grows the bytes and the sample
 * count together. Reads go through the base's block templates, for which loadBlock() copies one
 * channel out of the frames and freeBlock() takes the copy back.
 */
#include "tests/support/MemorySignal.h"

#include <algorithm>
#include <stdexcept>

namespace {

int channelCountOf(const std::vector<std::vector<int>>& channelSamples) {
    if (channelSamples.empty() || channelSamples.size() > TSignal::kMaxChannels)
        throw std::invalid_argument("MemorySignal: 1 to 4 channels");
    for (const auto& channel : channelSamples) {
        // Equal lengths are required because the constructor indexes every channel up to the
        // length of the first.
        if (channel.size() != channelSamples.front().size())
            throw std::invalid_argument("MemorySignal: channels of different lengths");
    }
    return static_cast<int>(channelSamples.size());
}

signed char toSample(int value) {
    // Checked before narrowing: 128 throws here instead of turning into -128.
    if (value < -128 || value > 127)
        throw std::invalid_argument("MemorySignal: sample outside [-128, 127]");
    return static_cast<signed char>(value);
}

}  // namespace

MemorySignal::MemorySignal(int sampleRate, int channels) {
    setFormat(channels, sampleRate, 8, 8);
    setRange(-1.0, 1.0);
    setSampleCount(0);
}

MemorySignal::MemorySignal(int sampleRate, const std::vector<std::vector<int>>& channelSamples)
    : MemorySignal(sampleRate, channelCountOf(channelSamples)) {
    const std::size_t length = channelSamples.front().size();
    std::vector<signed char> interleaved;
    interleaved.reserve(length * channelSamples.size());
    for (std::size_t i = 0; i < length; ++i) {
        for (const auto& channel : channelSamples) interleaved.push_back(toSample(channel[i]));
    }
    storeFrames(interleaved.data(), interleaved.size());
}

// Freed here and not left to the base destructor, where the call to the virtual freeBlock() would
// no longer reach this class.
MemorySignal::~MemorySignal() { freeAllBlocks(); }

int MemorySignal::getSample(int channel, int index) {
    return sampleFromBlocks<signed char>(channel, index);
}

void MemorySignal::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<signed char>(channel, start, count, out);
}

void MemorySignal::appendSamples(const signed char* bytes, int byteCount) {
    // Stored before the base call, so observers told of the append find the new samples.
    if (byteCount > 0) storeFrames(bytes, static_cast<std::size_t>(byteCount));
    TSignal::appendSamples(bytes, byteCount);
}

void MemorySignal::appendChannelSamples(const signed char* const* channelArrays, int count) {
    std::vector<signed char> interleaved;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channelCount; ++c) interleaved.push_back(channelArrays[c][i]);
    }
    storeFrames(interleaved.data(), interleaved.size());
    // The samples are already stored, so the base gets no bytes, just the call that follows an
    // append.
    TSignal::appendSamples(nullptr, 0);
}

void MemorySignal::storeFrames(const signed char* bytes, std::size_t byteCount) {
    const std::size_t total = frames.size() + byteCount;
    // Comes before the insert, so an exception here leaves the frames and the count as they were.
    requireCapacity(static_cast<long long>(total / static_cast<std::size_t>(channelCount)));
    frames.insert(frames.end(), bytes, bytes + byteCount);
    // Whole frames only: with 2 channels, 5 bytes count as 2 samples, and the fifth byte stays in
    // `frames` until one more makes 3.
    setSampleCount(static_cast<long long>(total / static_cast<std::size_t>(channelCount)));
}

void* MemorySignal::loadBlock(int channel, int block) {
    auto* data = new signed char[static_cast<std::size_t>(blockSize)];
    // `first` must not exceed the sample count, as the subtraction below is unsigned. Sample 3 of
    // channel 1 in a 2-channel signal is read from frames[3 * 2 + 1], the eighth byte.
    const std::size_t first = static_cast<std::size_t>(block) * static_cast<std::size_t>(blockSize);
    // The tail block has zeros past the last sample.
    const std::size_t available = std::min(static_cast<std::size_t>(blockSize),
                                           static_cast<std::size_t>(sampleCount) - first);
    std::fill(data, data + blockSize, static_cast<signed char>(0));
    for (std::size_t k = 0; k < available; ++k)
        data[k] = frames[(first + k) * static_cast<std::size_t>(channelCount) +
                         static_cast<std::size_t>(channel)];
    ++loadCount;
    ++liveBlocks;
    return data;
}

void MemorySignal::freeBlock(void* data) {
    // Null is not counted, which keeps `liveBlocks` equal to the blocks handed out and not
    // returned.
    if (data == nullptr) return;
    delete[] static_cast<signed char*>(data);
    --liveBlocks;
}

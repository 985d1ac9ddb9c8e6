#include "storage/TRawFileSignal.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"

template <class T>
TRawFileSignal<T>::TRawFileSignal(const char* path, int channels, int sampleRate, int headerSize,
                                  int mode)
    : path(path != nullptr ? path : ""), headerSize(headerSize) {
    if (mode != storage::RawFile::kOpenExisting && mode != storage::RawFile::kCreate)
        throw EHolterError("invalid open mode");
    if (headerSize < 0) throw EHolterError("invalid header size");
    // The format is checked before the file is opened: a bad channel count
    // or rate must never empty an existing file in create mode.
    setFormat(channels, sampleRate, 8 * static_cast<int>(sizeof(T)), 8);
    setRange(-1.0, 1.0);
    openFile(mode);
    frameBuffer.resize(static_cast<std::size_t>(channelCount) * blockSize);
}

template <class T>
TRawFileSignal<T>::~TRawFileSignal() {
    freeAllBlocks();
}

template <class T>
void TRawFileSignal<T>::openFile(int mode) {
    file = storage::RawFile(path, mode);
    if (mode == storage::RawFile::kCreate) {
        const std::vector<unsigned char> zeros(static_cast<std::size_t>(headerSize), 0);
        file.writeAt(0, zeros.data(), zeros.size());
        fileSize = headerSize;
        return;
    }
    fileSize = file.size();
    // A file shorter than its header area holds no valid count, and one past
    // the block table would overrun it: neither is a signal file.
    if (fileSize < headerSize) throw EHolterError("error opening file: " + this->path);
    try {
        setSampleCount(framesIn(fileSize));
    } catch (const EHolterError&) {
        throw EHolterError("error opening file: " + this->path);
    }
}

template <class T>
long long TRawFileSignal<T>::framesIn(long long size) const {
    return (size - headerSize) / (static_cast<long long>(channelCount) * sizeof(T));
}

template <class T>
int TRawFileSignal<T>::getSample(int channel, int index) {
    return sampleFromBlocks<T>(channel, index);
}

template <class T>
void TRawFileSignal<T>::readSamples(int channel, int start, int count, double* out) {
    readFromBlocks<T>(channel, start, count, out);
}

template <class T>
void* TRawFileSignal<T>::loadBlock(int channel, int block) {
    if (block < 0 || block >= blockCount || channel < 0 || channel >= channelCount) return nullptr;
    const long long frameBytes = static_cast<long long>(channelCount) * sizeof(T);
    const long long offset = headerSize + frameBytes * blockSize * block;
    // Only the block's whole frames are read: the tail block holds zeros after
    // the last sample, never the bytes of an incomplete frame. A short read
    // (the file cut under us) leaves zeros too, never stale memory.
    const auto frames = static_cast<std::size_t>(getBlockSamples(block));
    std::fill(frameBuffer.begin() + static_cast<std::ptrdiff_t>(frames * channelCount),
              frameBuffer.end(), T{});
    file.readAt(offset, frameBuffer.data(), frames * channelCount * sizeof(T));
    T* samples = new T[static_cast<std::size_t>(blockSize)];
    for (int k = 0; k < blockSize; ++k)
        samples[k] = frameBuffer[static_cast<std::size_t>(k) * channelCount + channel];
    return samples;
}

template <class T>
void TRawFileSignal<T>::freeBlock(void* data) {
    delete[] static_cast<T*>(data);
}

template <class T>
void TRawFileSignal<T>::storeFrames(const void* bytes, std::size_t byteCount) {
    const long long newSize = fileSize + static_cast<long long>(byteCount);
    requireCapacity(framesIn(newSize));
    try {
        file.writeAt(fileSize, bytes, byteCount);
    } catch (const platform::EFolderRefused&) {
        throw;  // nothing reached the file
    } catch (const EHolterError&) {
        // Drop what part of the append reached the file, so the next append
        // starts on the same frame boundary and no channel gets shifted.
        file.resize(fileSize);
        throw;
    }
    fileSize = newSize;
    setSampleCount(framesIn(fileSize));
}

template <class T>
void TRawFileSignal<T>::appendSamples(const signed char* frames, int byteCount) {
    if (frames != nullptr && byteCount > 0)
        storeFrames(frames, static_cast<std::size_t>(byteCount));
    TSignal::appendSamples(frames, byteCount);
}

template <class T>
void TRawFileSignal<T>::appendChannelSamples(const signed char* const* channelArrays, int count) {
    if (channelArrays != nullptr && count > 0) {
        std::vector<signed char> frames(static_cast<std::size_t>(count) * channelCount);
        for (int c = 0; c < channelCount; ++c) {
            const signed char* source = channelArrays[c];
            for (int i = 0; i < count; ++i)
                frames[static_cast<std::size_t>(i) * channelCount + c] = source[i];
        }
        storeFrames(frames.data(), frames.size());
    }
    TSignal::appendChannelSamples(channelArrays, count);
}

template <class T>
int TRawFileSignal<T>::readHeader(void* buffer, int length) {
    const int n = std::clamp(length, 0, headerSize);
    return static_cast<int>(file.readAt(0, buffer, static_cast<std::size_t>(n)));
}

template <class T>
void TRawFileSignal<T>::writeHeader(const void* bytes, int length) {
    std::vector<unsigned char> area(static_cast<std::size_t>(headerSize), 0);
    const int n = bytes != nullptr ? std::clamp(length, 0, headerSize) : 0;
    std::copy_n(static_cast<const unsigned char*>(bytes), n, area.begin());
    file.writeAt(0, area.data(), area.size());
}

template class TRawFileSignal<signed char>;

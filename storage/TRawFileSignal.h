#pragma once

#include <string>
#include <vector>

#include "model/TSignal.h"
#include "storage/RawFile.h"

// The signal of a study over its ".ecg" file: a header area of headerSize
// bytes (the database stores its XML header text there), then the samples of
// all channels interleaved, one sample of type T per channel and instant,
// channel 0 first, with no gaps and nothing after the last frame. Used with
// T = signed char only.
//
// - sampleCount = (file size - headerSize) / channelCount; the bytes of an
//   incomplete last frame count once a later append completes it. Every
//   sample is readable, the final partial block's with zeros after the last
//   whole frame (see TSignal).
// - Mode 0 opens an existing file, mode 1 creates it (replacing any file of
//   that name) as headerSize zero bytes. The channel count and rate are not
//   stored in the file; the caller passes them.
// - Constructor errors (EHolterError): "invalid open mode", a bad channel
//   count or rate (TSignal's texts; both refused before the file is touched),
//   "invalid header size" for a negative size, "error opening file: <path>" (also for
//   a file shorter than its header area or holding more blocks per channel
//   than the block table), "error creating file: <path>", "error writing file: <path>".
// - Appends write at the end of the file. A failed write throws "error
//   writing file" and a signal that would exceed the block table throws
//   TSignal's capacity error; in both cases the file and the counts stay as
//   they were before the append.
// - The file stays open for the object's life. UI thread only.
template <class T>
class TRawFileSignal : public TSignal {
public:
    TRawFileSignal(const char* path, int channels, int sampleRate, int headerSize, int mode);
    ~TRawFileSignal() override;

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;
    // byteCount bytes of interleaved frames.
    void appendSamples(const signed char* frames, int byteCount) override;
    // `count` frames taking sample i of channel c from channelArrays[c][i].
    void appendChannelSamples(const signed char* const* channelArrays, int count) override;

    // Reads min(length, headerSize) bytes of the header area into buffer and
    // returns how many the file held (the rest of them are set to zero).
    int readHeader(void* buffer, int length);
    // Rewrites the whole header area: min(length, headerSize) bytes, then
    // zero bytes up to headerSize. Throws "error writing file: <path>".
    void writeHeader(const void* bytes, int length);
    // Flushes to the disk what was written to the file since its last flush
    // (samples, header; storage::RawFile::flush).
    void flush() { file.flush(); }

    const std::string& getPath() const { return path; }
    int getHeaderSize() const { return headerSize; }

protected:
    // Reads the frames of the block from the file and keeps one channel.
    void* loadBlock(int channel, int block) override;
    void freeBlock(void* data) override;

private:
    void openFile(int mode);
    void storeFrames(const void* bytes, std::size_t byteCount);
    long long framesIn(long long size) const;

    std::string path;
    storage::RawFile file;
    int headerSize;
    long long fileSize = 0;
    // The frames of one block, reused by every loadBlock.
    std::vector<T> frameBuffer;
};

extern template class TRawFileSignal<signed char>;

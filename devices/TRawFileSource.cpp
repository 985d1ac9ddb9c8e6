/*
 * Presents a recording file through the source interface by forwarding calls to a sample file,
 * with the format and header size given by the caller instead of being read from the file.
 */
#include "devices/TRawFileSource.h"

namespace {

SourceParameters rawFormat(int channels, int samplingRate) {
    SourceParameters format;
    format.channels = channels;
    format.samplingRate = samplingRate;
    return format;
}

}  // namespace

TRawFileSource::TRawFileSource(const std::string& path, int channels, int samplingRate,
                               std::int64_t offset)
    : TFormatSource(rawFormat(channels, samplingRate)), file(path), headerOffset(offset) {}

// The constructor only stores the offset; the header is skipped here, so this must come before the
// first read.
void TRawFileSource::begin() { file.begin(headerOffset); }
bool TRawFileSource::hasMoreData() { return file.hasMoreData(); }
int TRawFileSource::getProgress() { return file.getProgress(); }
int TRawFileSource::read(std::span<std::uint8_t> buffer) { return file.read(buffer); }
void TRawFileSource::end() {}

/*
 * Turns a USB device into a stream with an end: begin starts the transfer and resets the count,
 * read adds to it and clears moreData, which hasMoreData merely reports.
 */
#include "devices/TUSBSource.h"

#include <algorithm>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

TUSBSource::TUSBSource() : TUSBSource(std::make_unique<TUSBHolterDevice>()) {}

// The base class is initialised first, so the parameters are read before holterDevice is moved
// from.
TUSBSource::TUSBSource(std::unique_ptr<TUSBHolterDevice> holterDevice)
    : TFormatSource(holterDevice->getParameters()), device(std::move(holterDevice)) {}

void TUSBSource::begin() {
    device->startTransfer();
    receivedBytes = 0;
    // The cast comes first so that the whole product is computed in 64 bits; 3 channels at 250 Hz
    // with 1 byte give 64,800,000.
    byteLimit = static_cast<std::int64_t>(getChannelCount()) * getSamplingRate() *
                getBytesPerSample() * kSecondsPerDay;
    moreData = true;
}

bool TUSBSource::hasMoreData() { return moreData; }

int TUSBSource::getProgress() {
    if (byteLimit <= 0) return 100;
    const double share =
        static_cast<double>(receivedBytes) * 100.0 / static_cast<double>(byteLimit);
    return static_cast<int>(std::clamp(share, 0.0, 100.0));
}

int TUSBSource::read(std::span<std::uint8_t> buffer) {
    const int count = device->readBlock(buffer);
    if (count < 0) return -1;
    receivedBytes += count;
    // The block that crosses the limit is delivered whole, hence the clamp in getProgress.
    if (count < TUSBHolterDevice::getBlockSize() || receivedBytes >= byteLimit) moreData = false;
    return count;
}

void TUSBSource::end() { device->stopTransfer(); }

std::string TUSBSource::getParameter(const std::string& name) const {
    return device->getParameter(name);
}

void TUSBSource::cancel() { device->cancel(); }

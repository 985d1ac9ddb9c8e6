/*
 * Serves the card recording's samples by passing calls on: reads and progress go to the open file,
 * parameters to the device that found it.
 */
#include "devices/TMemoryCardSource.h"

#include "devices/MemoryCardFormat.h"

TMemoryCardSource::TMemoryCardSource()
    : TMemoryCardSource(std::make_unique<TMemoryCardHolterDevice>()) {}

// The base reads the parameters before the pointer is moved away, and file takes its path from
// device, so device must stay declared before file.
TMemoryCardSource::TMemoryCardSource(std::unique_ptr<TMemoryCardHolterDevice> cardDevice)
    : TFormatSource(cardDevice->getParameters()),
      device(std::move(cardDevice)),
      file(device->getPath()) {}

void TMemoryCardSource::begin() {
    file.begin(static_cast<std::int64_t>(card_format::kSampleOffset));
}
bool TMemoryCardSource::hasMoreData() { return file.hasMoreData(); }
int TMemoryCardSource::getProgress() { return file.getProgress(); }
int TMemoryCardSource::read(std::span<std::uint8_t> buffer) { return file.read(buffer); }
void TMemoryCardSource::end() {}

std::string TMemoryCardSource::getParameter(const std::string& name) const {
    return device->getParameter(name);
}

#pragma once

#include <memory>

#include "devices/TFormatSource.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TSampleFile.h"

// The samples of the memory card's recording from byte 5632, read in the
// caller's chunks. The source keeps the file open from construction to its
// deletion, and owns its device.
class TMemoryCardSource : public TFormatSource {
public:
    // Finds the card through a device of its own; device errors pass through,
    // a file that cannot be reopened gives "No se pudo abrir el archivo".
    TMemoryCardSource();
    explicit TMemoryCardSource(std::unique_ptr<TMemoryCardHolterDevice> device);

    void begin() override;
    bool hasMoreData() override;
    int getProgress() override;
    int read(std::span<std::uint8_t> buffer) override;
    void end() override;
    std::string getParameter(const std::string& name) const override;

private:
    std::unique_ptr<TMemoryCardHolterDevice> device;
    TSampleFile file;
};

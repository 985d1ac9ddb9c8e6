#pragma once

#include <cstdint>
#include <memory>

#include "devices/TFormatSource.h"
#include "devices/TUSBHolterDevice.h"

// The recording of a recorder on USB, one 528-byte block per read. The stream
// ends at the first short block (the recorder went quiet for the read
// time-out) or after 24 hours of data; the progress is the share of 24 hours.
// The source owns its device; cancel() may come from any thread.
class TUSBSource : public TFormatSource {
public:
    // Opens the link chosen at run time; device errors pass through.
    TUSBSource();
    explicit TUSBSource(std::unique_ptr<TUSBHolterDevice> device);

    void begin() override;
    bool hasMoreData() override;
    int getProgress() override;
    int read(std::span<std::uint8_t> buffer) override;
    void end() override;
    std::string getParameter(const std::string& name) const override;
    void cancel() override;

private:
    std::unique_ptr<TUSBHolterDevice> device;
    std::int64_t receivedBytes = 0;
    std::int64_t byteLimit = 0;
    bool moreData = false;
};

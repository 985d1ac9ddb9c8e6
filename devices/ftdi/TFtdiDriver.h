#pragma once

#include <atomic>
#include <memory>

#include "devices/IFtdiDriver.h"

struct ftdi_context;

// The driver interface over libftdi1, for real recorders. libftdi returns from
// a read as soon as one USB transfer comes back, which may hold nothing, and
// reports a USB time-out as an error; this backend keeps reading until the
// bytes asked for have come or the read time-out has passed, and then returns
// ok with what has come, so a quiet recorder is not an error. Only USB errors
// are. Needs access to the device (a udev rule giving the user's group the
// FTDI vendor id 0403).
class TFtdiDriver : public IFtdiDriver {
public:
    TFtdiDriver();
    ~TFtdiDriver() override;

    FtStatus open(int deviceIndex) override;
    FtStatus close() override;
    FtStatus read(std::span<std::uint8_t> buffer, std::size_t& received) override;
    FtStatus write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    FtStatus purge(unsigned mask) override;
    FtStatus setTimeouts(int readMs, int writeMs) override;
    void cancel() override;

private:
    struct ContextDeleter {
        void operator()(ftdi_context* context) const;
    };

    std::unique_ptr<ftdi_context, ContextDeleter> context;
    bool opened = false;
    int readTimeoutMs = 5000;
    std::atomic<bool> cancelled{false};
};

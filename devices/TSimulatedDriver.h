/*
 * Declares a driver handle that borrows a simulated recorder and adds per-handle state, including
 * what a blocked read needs to be woken by cancel from another thread.
 */
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "devices/IFtdiDriver.h"

class TSimulatedRecorder;

// A driver handle on a simulated recorder; the recorder must outlive it.
class TSimulatedDriver : public IFtdiDriver {
public:
    explicit TSimulatedDriver(TSimulatedRecorder& recorder);
    ~TSimulatedDriver() override;

    FtStatus open(int deviceIndex) override;
    FtStatus close() override;
    FtStatus read(std::span<std::uint8_t> buffer, std::size_t& received) override;
    FtStatus write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    FtStatus purge(unsigned mask) override;
    FtStatus setTimeouts(int readMs, int writeMs) override;
    void cancel() override;

private:
    void waitForCancel();

    TSimulatedRecorder& recorder;
    bool opened = false;
    // Virtual milliseconds a short read costs; 0 until setTimeouts is called.
    int readTimeoutMs = 0;
    // Atomic because read tests it without holding the mutex.
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable cancelledSignal;
};

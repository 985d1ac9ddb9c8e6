/*
 * Implements the driver interface by forwarding calls to the shared recorder, while keeping the
 * handle's own state: whether it is open, its read time-out and its cancellation. Calls other than
 * open and cancel answer invalidHandle on a closed handle. A hanging read blocks here, not in the
 * recorder, until another thread cancels it.
 */
#include "devices/TSimulatedDriver.h"

#include <string>

#include "devices/TSimulatedRecorder.h"

TSimulatedDriver::TSimulatedDriver(TSimulatedRecorder& recorder) : recorder(recorder) {}

TSimulatedDriver::~TSimulatedDriver() {
    if (opened) close();
}

FtStatus TSimulatedDriver::open(int deviceIndex) {
    const FtStatus status = recorder.open(deviceIndex);
    opened = status == FtStatus::ok;
    return status;
}

FtStatus TSimulatedDriver::close() {
    if (!opened) return FtStatus::invalidHandle;
    opened = false;
    recorder.close();
    return FtStatus::ok;
}

FtStatus TSimulatedDriver::read(std::span<std::uint8_t> buffer, std::size_t& received) {
    received = 0;
    if (!opened) return FtStatus::invalidHandle;
    if (recorder.hangsReads()) waitForCancel();
    // Tested after the wait, so a hung read ends as an I/O error and the recorder does not count
    // it. Nothing resets the flag: later reads on this handle fail too, even after a new open.
    if (cancelled) {
        recorder.note("Read " + std::to_string(buffer.size()) + " cancelled");
        return FtStatus::ioError;
    }
    return recorder.read(buffer, received, readTimeoutMs);
}

FtStatus TSimulatedDriver::write(std::span<const std::uint8_t> bytes, std::size_t& written) {
    written = 0;
    return opened ? recorder.write(bytes, written) : FtStatus::invalidHandle;
}

FtStatus TSimulatedDriver::purge(unsigned mask) {
    if (!opened) return FtStatus::invalidHandle;
    recorder.purge(mask);
    return FtStatus::ok;
}

FtStatus TSimulatedDriver::setTimeouts(int readMs, int writeMs) {
    if (!opened) return FtStatus::invalidHandle;
    // Only the read time-out has an effect; the write one is just logged.
    readTimeoutMs = readMs;
    recorder.note("SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    return FtStatus::ok;
}

void TSimulatedDriver::cancel() {
    {
        // Setting the flag under the mutex keeps the notification from falling between the
        // waiter's test and its sleep.
        std::lock_guard lock(mutex);
        cancelled = true;
    }
    cancelledSignal.notify_all();
}

void TSimulatedDriver::waitForCancel() {
    std::unique_lock lock(mutex);
    // Returns at once if the cancel came before the read.
    cancelledSignal.wait(lock, [this] { return cancelled.load(); });
}

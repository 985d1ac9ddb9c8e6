#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Status values as the D2XX driver publishes them.
enum class FtStatus : int {
    ok = 0,
    invalidHandle = 1,
    deviceNotFound = 2,
    deviceNotOpened = 3,
    ioError = 4
};

// Purge masks: 1 clears what the host has yet to read, 2 what it has yet to send.
constexpr unsigned kPurgeRx = 1;
constexpr unsigned kPurgeTx = 2;

// A link to one FTDI USB-serial device, shaped like the D2XX calls the recorder
// protocol relies on. One object is one handle: opened once, used by one thread
// at a time, closed by close() or by its destructor.
//
// read() returns ok with fewer bytes than asked when the read time-out passes
// before they arrive (0 bytes included); only a real failure is an error.
class IFtdiDriver {
public:
    virtual ~IFtdiDriver() = default;

    virtual FtStatus open(int deviceIndex) = 0;
    virtual FtStatus close() = 0;
    virtual FtStatus read(std::span<std::uint8_t> buffer, std::size_t& received) = 0;
    virtual FtStatus write(std::span<const std::uint8_t> bytes, std::size_t& written) = 0;
    virtual FtStatus purge(unsigned mask) = 0;
    virtual FtStatus setTimeouts(int readMs, int writeMs) = 0;

    // Safe from any thread: a pending read and every later one end with ioError
    // at once, so an acquisition can be abandoned without killing its thread.
    virtual void cancel() = 0;
};

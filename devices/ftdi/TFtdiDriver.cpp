/*
 * Finds, opens and reads an FTDI chip through libftdi. The opened flag guards close, read, write,
 * purge and setTimeouts, which return invalidHandle without a successful open. A read gathers
 * short USB reads until the buffer is full, the deadline passes or cancel has set its flag, which
 * is atomic because another thread may set it.
 */
#include "devices/ftdi/TFtdiDriver.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>

namespace {

// Each USB read waits at most this long, so a cancel is seen quickly; it stays
// far above the chip's latency timer, so only a dead device runs into it.
constexpr int kReadSliceMs = 500;

// Null when the list has no entry at that index, also for a negative index.
libusb_device* listedDevice(ftdi_device_list* list, int index) {
    for (int i = 0; list != nullptr; ++i, list = list->next)
        if (i == index) return list->dev;
    return nullptr;
}

}  // namespace

void TFtdiDriver::ContextDeleter::operator()(ftdi_context* ftdi) const { ftdi_free(ftdi); }

TFtdiDriver::TFtdiDriver() = default;

TFtdiDriver::~TFtdiDriver() { close(); }

FtStatus TFtdiDriver::open(int deviceIndex) {
    context.reset(ftdi_new());
    if (!context) return FtStatus::deviceNotFound;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0 make libftdi look for its default ids; a result of 0 means none and a
    // negative one an error.
    if (ftdi_usb_find_all(context.get(), &list, 0, 0) <= 0) {
        ftdi_list_free(&list);
        return FtStatus::deviceNotFound;
    }
    libusb_device* device = listedDevice(list, deviceIndex);
    const bool found = device != nullptr;
    // The device pointer belongs to the list, so the list is freed only after the open.
    opened = found && ftdi_usb_open_dev(context.get(), device) == 0;
    ftdi_list_free(&list);
    if (!found) return FtStatus::deviceNotFound;
    return opened ? FtStatus::ok : FtStatus::deviceNotOpened;
}

FtStatus TFtdiDriver::close() {
    // A second close ends here, so the destructor may follow an explicit close.
    if (!opened) return FtStatus::invalidHandle;
    opened = false;
    return ftdi_usb_close(context.get()) == 0 ? FtStatus::ok : FtStatus::ioError;
}

FtStatus TFtdiDriver::read(std::span<std::uint8_t> buffer, std::size_t& received) {
    received = 0;
    if (!opened) return FtStatus::invalidHandle;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs);
    while (received < buffer.size()) {
        // Nothing resets the flag, so later reads fail as well; a pending one notices it when its
        // current slice ends.
        if (cancelled) return FtStatus::ioError;
        const auto rest = buffer.subspan(received);
        const int count = ftdi_read_data(context.get(), rest.data(), static_cast<int>(rest.size()));
        if (count < 0 && count != LIBUSB_ERROR_TIMEOUT) return FtStatus::ioError;
        // A USB time-out is negative and adds nothing.
        received += static_cast<std::size_t>(std::max(count, 0));
        // Tested after the read, so even a time-out of 0 makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return FtStatus::ok;
}

FtStatus TFtdiDriver::write(std::span<const std::uint8_t> bytes, std::size_t& written) {
    written = 0;
    if (!opened) return FtStatus::invalidHandle;
    const int count = ftdi_write_data(context.get(), bytes.data(), static_cast<int>(bytes.size()));
    if (count < 0) return FtStatus::ioError;
    written = static_cast<std::size_t>(count);
    return FtStatus::ok;
}

// tciflush drops what the host has yet to read (libftdi's own buffer too),
// tcoflush what it has yet to send.
FtStatus TFtdiDriver::purge(unsigned mask) {
    if (!opened) return FtStatus::invalidHandle;
    const bool rxFailed = (mask & kPurgeRx) && ftdi_tciflush(context.get()) != 0;
    const bool txFailed = (mask & kPurgeTx) && ftdi_tcoflush(context.get()) != 0;
    return rxFailed || txFailed ? FtStatus::ioError : FtStatus::ok;
}

FtStatus TFtdiDriver::setTimeouts(int readMs, int writeMs) {
    if (!opened) return FtStatus::invalidHandle;
    readTimeoutMs = readMs;
    // open makes a new context, so this has to be set again after it. A time-out of 5000 ms gives
    // slices of 500, one of 200 gives slices of 200.
    context->usb_read_timeout = std::min(readMs, kReadSliceMs);
    context->usb_write_timeout = writeMs;
    return FtStatus::ok;
}

void TFtdiDriver::cancel() { cancelled = true; }

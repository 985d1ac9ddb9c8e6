/*
 * Drives a recorder by one-byte commands. Construction opens the link, stops whatever the recorder
 * was sending, asks for the header and takes rate and range from it when its checksum holds.
 * Before the header or the event marks are asked for, the line is stopped and purged, so that old
 * samples are not taken for the answer. The format is kept for later: it sets how many mark blocks
 * to expect and how a mark turns into seconds. No lock is taken here; cancel only forwards to the
 * driver.
 */
#include "devices/TUSBHolterDevice.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "devices/HeaderText.h"
#include "devices/TRecorderLink.h"
#include "devices/UsbProtocol.h"
#include "platform/Errors.h"
#include "platform/text/Translation.h"

namespace {

constexpr std::size_t kSingleByte = 1;
// A recorder that keeps sending anything but the acknowledge must not hold the
// erase for ever.
constexpr std::int64_t kEraseDeadlineMs = 60000;
constexpr double kDefaultGain = 4.0;

}  // namespace

TUSBHolterDevice::TUSBHolterDevice() : TUSBHolterDevice(TRecorderLink::fromEnvironment()) {}

// The device keeps only a reference to the clock, which therefore has to live on after the link is
// gone.
TUSBHolterDevice::TUSBHolterDevice(TRecorderLink link)
    : TUSBHolterDevice(std::move(link.driver), *link.clock) {}

TUSBHolterDevice::TUSBHolterDevice(std::unique_ptr<IFtdiDriver> linkDriver, IClock& linkClock)
    : driver(std::move(linkDriver)), clock(linkClock) {
    open();
    readHeader();
}

TUSBHolterDevice::~TUSBHolterDevice() { driver->close(); }

void TUSBHolterDevice::open() {
    if (driver->open(0) != FtStatus::ok)
        throw EHolterError(platform::translate(
            "No se pudo abrir el dispositivo USB (verifique que se encuentre conectado)"));
    driver->setTimeouts(usb_protocol::kTimeoutMs, usb_protocol::kTimeoutMs);
    format = SourceParameters{};
    headerValues["device_type"] = "usb";
}

// A missing, short or unknown header leaves the default format: older
// recorders answer without one.
void TUSBHolterDevice::readHeader() {
    stopAndPurge();
    writeCommand(usb_protocol::kSendHeader);
    std::array<std::uint8_t, usb_protocol::kBlockSize> answer{};
    std::size_t received = 0;
    // A time-out can still report ok with fewer bytes, hence the test of the count as well.
    if (driver->read(answer, received) != FtStatus::ok || received < usb_protocol::kHeaderSize)
        return;
    const auto header = std::span<const std::uint8_t>(answer).first(usb_protocol::kHeaderSize);
    // merge keeps keys already present, so device_type from open would win over a header field of
    // that name.
    headerValues.merge(usb_protocol::parseHeader(header));
    checkHeader(header);
}

void TUSBHolterDevice::checkHeader(std::span<const std::uint8_t> header) {
    const int rate = header_text::leadingInt(headerValues["sampling_rate"]);
    // An unchecked header still answers getParameter, but the format stays at its defaults.
    if (!usb_protocol::isCheckedKind(headerValues["version"], rate)) return;
    if (computeChecksum(header) != header_text::leadingInt(headerValues["checksum"])) {
        // A constructor that throws does not run the destructor, so the handle is closed here.
        driver->close();
        throw EHolterError(
            platform::translate("Los datos de configuración del dispositivo conectado no son "
                                "válidos.Por favor, póngase en "
                                "contacto con el servicio técnico."));
    }
    double gain = header_text::leadingDouble(headerValues["gain"]);
    // Written as a negation so that a NaN takes the default too; a gain of 2.5 gives a range of
    // -2.5 to 2.5.
    if (!(gain > 0.0)) gain = kDefaultGain;
    format.samplingRate = rate;
    format.minValue = -gain;
    format.maxValue = gain;
}

SourceParameters TUSBHolterDevice::getParameters() const { return format; }

std::string TUSBHolterDevice::getParameter(const std::string& name) const {
    const auto found = headerValues.find(name);
    return found == headerValues.end() ? std::string{} : found->second;
}

int TUSBHolterDevice::computeChecksum(std::span<const std::uint8_t> header) {
    return usb_protocol::computeChecksum(header);
}

int TUSBHolterDevice::getBlockSize() { return static_cast<int>(usb_protocol::kBlockSize); }

// 264 marks at 100 Hz, otherwise 30 * 132 = 3960; a span of that length for readEventMarks loses
// none.
int TUSBHolterDevice::getEventTableSize() const {
    return usb_protocol::eventTableSize(format.samplingRate);
}

bool TUSBHolterDevice::startTransfer() {
    // Purged before the commands, since a purge after them could drop the first samples.
    driver->purge(kPurgeRx);
    writeCommand(usb_protocol::kStartTransfer);
    writeCommand(usb_protocol::kStartTransfer);
    return true;
}

int TUSBHolterDevice::readBlock(std::span<std::uint8_t> buffer) {
    if (buffer.size() < usb_protocol::kBlockSize)
        throw std::length_error(
            "TUSBHolterDevice::readBlock : the buffer holds less than one block");
    std::size_t received = 0;
    if (driver->read(buffer.first(usb_protocol::kBlockSize), received) != FtStatus::ok) return -1;
    return static_cast<int>(received);
}

bool TUSBHolterDevice::stopTransfer() {
    writeCommand(usb_protocol::kStop);
    clock.sleepMs(usb_protocol::kStopWaitMs);
    return true;
}

bool TUSBHolterDevice::eraseRecording() {
    writeCommand(usb_protocol::kStop);
    writeCommand(usb_protocol::kStop);
    clock.sleepMs(usb_protocol::kStopWaitMs);
    driver->purge(kPurgeTx);
    std::size_t written = 0;
    for (int i = 0; i < usb_protocol::kEraseCommandCount; ++i)
        written = writeCommand(usb_protocol::kErase);
    // Clears leftover samples so that awaitEraseAcknowledge counts from what comes in now.
    driver->purge(kPurgeRx);
    return awaitEraseAcknowledge() && written == kSingleByte;
}

// Thirty "$" in a row confirm the erase; any other byte starts the count again.
// A read that fails or times out with nothing, or the overall deadline, ends it
// as a failure.
bool TUSBHolterDevice::awaitEraseAcknowledge() {
    const std::int64_t deadline = clock.nowMs() + kEraseDeadlineMs;
    int run = 0;
    while (run < usb_protocol::kEraseAckRun) {
        std::uint8_t byte = 0;
        std::size_t received = 0;
        if (driver->read(std::span(&byte, 1), received) != FtStatus::ok || received == 0)
            return false;
        run = byte == usb_protocol::kEraseAck ? run + 1 : 0;
        // The run is tested first, so a thirtieth acknowledge that arrives late still counts as
        // success. The deadline is looked at between reads, so one read can overrun it by its own
        // time-out.
        if (run < usb_protocol::kEraseAckRun && clock.nowMs() > deadline) return false;
    }
    return true;
}

int TUSBHolterDevice::readEventMarks(std::span<double> times) {
    stopAndPurge();
    writeCommand(usb_protocol::kSendEventMarks);
    return collectMarks(times);
}

// Only full blocks are decoded. A short one at the start gives -1; a later one ends the table, and
// the marks of the blocks before it are kept.
int TUSBHolterDevice::collectMarks(std::span<double> times) {
    std::vector<std::uint32_t> marks;
    std::array<std::uint8_t, usb_protocol::kBlockSize> block{};
    const int blocks = usb_protocol::eventBlockCount(format.samplingRate);
    for (int b = 0; b < blocks; ++b) {
        std::size_t received = 0;
        if (driver->read(block, received) != FtStatus::ok || received < block.size()) {
            if (b == 0) return -1;
            break;
        }
        usb_protocol::decodeEventBlock(block, usb_protocol::eventMarkBytes(format.samplingRate),
                                       marks);
    }
    const std::size_t count = std::min(marks.size(), times.size());
    for (std::size_t i = 0; i < count; ++i)
        times[i] = usb_protocol::markSeconds(marks[i], format.samplingRate, format.channels,
                                             format.bytesPerSample);
    return static_cast<int>(count);
}

void TUSBHolterDevice::cancel() { driver->cancel(); }

void TUSBHolterDevice::stopAndPurge() {
    writeCommand(usb_protocol::kStop);
    clock.sleepMs(usb_protocol::kStopWaitMs);
    // Purging after the wait also drops samples that were still arriving when the stop was sent.
    driver->purge(kPurgeTx);
    driver->purge(kPurgeRx);
}

std::size_t TUSBHolterDevice::writeCommand(std::uint8_t command) {
    // Stays 0 when the write fails without setting it, which eraseRecording reads as a command not
    // sent.
    std::size_t written = 0;
    driver->write(std::span(&command, 1), written);
    return written;
}

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "devices/IClock.h"
#include "devices/IFtdiDriver.h"
#include "devices/SourceParameters.h"
#include "devices/TRecorderLink.h"

// The host's side of the link to a recorder on USB: opens the first FTDI
// device, reads and checks the recorder's configuration header, and offers the
// transfer of the recording block by block, the erase and the download of the
// patient's event marks. It only sequences the protocol (UsbProtocol) over a
// driver handle (IFtdiDriver); every wait goes through the clock.
//
// Errors of the constructor are EHolterError with the user's (translated)
// text. One thread at a time uses a device; cancel() may come from any thread.
class TUSBHolterDevice {
public:
    // The link chosen at run time (TRecorderLink) on the real clock.
    TUSBHolterDevice();
    // `clock` must outlive the device.
    TUSBHolterDevice(std::unique_ptr<IFtdiDriver> driver, IClock& clock);
    ~TUSBHolterDevice();

    TUSBHolterDevice(const TUSBHolterDevice&) = delete;
    TUSBHolterDevice& operator=(const TUSBHolterDevice&) = delete;

    SourceParameters getParameters() const;
    std::string getParameter(const std::string& name) const;

    static int computeChecksum(std::span<const std::uint8_t> header);
    static int getBlockSize();
    int getEventTableSize() const;

    bool startTransfer();
    // One driver read of one block into the first 528 bytes of `buffer` (which
    // must hold them); the count read, or -1 when the driver reports an error.
    int readBlock(std::span<std::uint8_t> buffer);
    bool stopTransfer();

    bool eraseRecording();

    // The times in seconds of the patient's marks in table order, at most
    // times.size() of them; their number, or -1 when the first block fails.
    int readEventMarks(std::span<double> times);

    // Ends a pending read and every later one with an error (any thread).
    void cancel();

private:
    explicit TUSBHolterDevice(TRecorderLink link);

    void open();
    void readHeader();
    void checkHeader(std::span<const std::uint8_t> header);
    std::size_t writeCommand(std::uint8_t command);
    void stopAndPurge();
    bool awaitEraseAcknowledge();
    int collectMarks(std::span<double> times);

    std::unique_ptr<IFtdiDriver> driver;
    IClock& clock;
    SourceParameters format;
    std::map<std::string, std::string> headerValues;
};

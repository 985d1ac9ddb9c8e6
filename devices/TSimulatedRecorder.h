#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "devices/IFtdiDriver.h"
#include "devices/TVirtualClock.h"

// A recorder that speaks the USB protocol from the recorder's side, on virtual
// time: it answers 0x04 with its header block, streams its recording after
// 0x01 until 0x02, answers 0x05 with its event table and the third 0xA5 with its
// erase answer, and can be made to fail (absent, silent, a failing read, an
// unplug after some data bytes, failing writes, reads that hang until
// cancelled). It logs every call it receives, and every sleep of its clock,
// in order ("Write 02", "Sleep 500", "Purge 2", "Read 528 -> 528", ...).
//
// The recorder is the plugged-in device; TSimulatedDriver handles opened on it
// must not outlive it. A read that gets fewer bytes than asked moves the clock
// on by the read time-out, as the real driver would wait.
class TSimulatedRecorder {
public:
    // Writes `out.size()` recording bytes from `offset` into `out`.
    using DataGenerator = std::function<void(std::uint64_t offset, std::span<std::uint8_t> out)>;

    TSimulatedRecorder();
    TSimulatedRecorder(const TSimulatedRecorder&) = delete;
    TSimulatedRecorder& operator=(const TSimulatedRecorder&) = delete;

    void setPresent(bool present);
    void setHeader(const std::map<std::string, std::string>& fields);
    void setHeaderAnswer(std::vector<std::uint8_t> answer);
    void setRecording(std::vector<std::uint8_t> bytes);
    void setRecording(std::uint64_t length, DataGenerator generator);
    void setEventAnswer(std::vector<std::uint8_t> answer);
    void setEraseAnswer(std::vector<std::uint8_t> answer);
    void setSilent(bool silent);
    void failReadNumber(int readNumber);
    void unplugAfterDataBytes(std::uint64_t dataBytes);
    void setWriteFailure(bool failing);
    void setHangingReads(bool hanging);
    // Virtual time each answering read takes (a recorder sending slowly).
    void setAnswerDelayMs(int milliseconds);

    // Loads header.bin, data.bin (streamed from the file, never loaded whole),
    // events.bin and erase.bin from a folder; a missing file keeps the default.
    // Throws EHolterError "simulated recorder folder not found: <folder>" when
    // the folder is not there, and "error reading file: <path>" for a name
    // that holds no readable regular file (a folder, say).
    static std::unique_ptr<TSimulatedRecorder> fromFolder(const std::string& folder);

    TVirtualClock& clock();
    const std::vector<std::string>& log() const;
    void clearLog();
    void setLogging(bool enabled);  // off for long downloads: the log grows per read
    std::uint64_t dataBytesSent() const;
    bool isErased() const;
    bool hangsReads() const;

    // The recorder's side of the driver calls (TSimulatedDriver).
    FtStatus open(int deviceIndex);
    void close();
    FtStatus read(std::span<std::uint8_t> buffer, std::size_t& received, int readTimeoutMs);
    FtStatus write(std::span<const std::uint8_t> bytes, std::size_t& written);
    void purge(unsigned mask);
    void note(const std::string& entry);

private:
    void command(std::uint8_t byte);
    void queue(const std::vector<std::uint8_t>& answer);
    std::size_t takeQueued(std::span<std::uint8_t> buffer);
    bool takeStream(std::span<std::uint8_t> buffer, std::size_t& taken);
    void logRead(std::size_t asked, std::size_t got, FtStatus status);
    void erase();

    TVirtualClock virtualClock;
    std::vector<std::string> calls;
    std::vector<std::uint8_t> headerAnswer;
    std::vector<std::uint8_t> eventAnswer;
    std::vector<std::uint8_t> eraseAnswer;
    std::uint64_t dataLength = 0;
    DataGenerator generator;
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> delayed;
    std::size_t pendingHead = 0;
    bool present = true;
    bool silent = false;
    bool streaming = false;
    bool unplugged = false;
    bool writesFail = false;
    bool hanging = false;
    bool logging = true;
    bool erased = false;
    std::uint64_t streamPosition = 0;
    std::uint64_t unplugAt = UINT64_MAX;
    int readCount = 0;
    int failingRead = 0;
    int eraseCommands = 0;
    int answerDelayMs = 0;
};

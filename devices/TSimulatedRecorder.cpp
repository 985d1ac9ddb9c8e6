/*
 * Acts out the recorder as a state machine driven by the driver's calls. Bytes written become
 * commands, which change the state or queue an answer; reads take queued answers first and then
 * fill up from the recording stream. The recording is reached through a generator, so it can come
 * from memory or from an open file. An erase answer waits apart until the next read. Reads also
 * move the virtual clock, and an unplug is permanent.
 */
#include "devices/TSimulatedRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "devices/UsbProtocol.h"
#include "platform/Errors.h"
#include "platform/files/FileReads.h"

namespace {

std::string hexByte(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// Zeros fill the block after the header, where setHeader uses blanks. The encoded header must fit
// in the block, as the copy does not check.
std::vector<std::uint8_t> defaultHeaderAnswer() {
    const auto header = usb_protocol::encodeHeader(
        {{"version", "01"}, {"sampling_rate", "100"}, {"channel_count", "3"}, {"gain", "4"}});
    std::vector<std::uint8_t> answer(usb_protocol::kBlockSize, 0);
    std::copy(header.begin(), header.end(), answer.begin());
    return answer;
}

// What is at a recorder file's name: nothing (the default stays), a regular
// file, or something that cannot be used, which is the project's error.
bool isRecorderFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    // Tested before the error code, because status may set that for a missing file as well.
    if (type == std::filesystem::file_type::not_found) return false;
    if (error || type != std::filesystem::file_type::regular)
        throw EHolterError("error reading file: " + path.string());
    return true;
}

std::vector<std::uint8_t> recorderFileBytes(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = platform::readEntireFile(path);
    if (!bytes) throw EHolterError("error reading file: " + path.string());
    return {bytes->begin(), bytes->end()};
}

}  // namespace

TSimulatedRecorder::TSimulatedRecorder()
    : headerAnswer(defaultHeaderAnswer()),
      eventAnswer(usb_protocol::encodeEventTable({}, 100)),
      eraseAnswer(usb_protocol::kEraseAckRun, usb_protocol::kEraseAck) {
    // The listener holds this object's address, one reason the recorder must not be copied.
    virtualClock.setSleepListener([this](int ms) { note("Sleep " + std::to_string(ms)); });
}

void TSimulatedRecorder::setPresent(bool isPresent) { present = isPresent; }

void TSimulatedRecorder::setHeader(const std::map<std::string, std::string>& fields) {
    const auto header = usb_protocol::encodeHeader(fields);
    std::vector<std::uint8_t> answer(usb_protocol::kBlockSize, ' ');
    std::copy(header.begin(), header.end(), answer.begin());
    headerAnswer = std::move(answer);
}

// Sent exactly as given, with no padding, so a test can supply an answer of another length or
// content.
void TSimulatedRecorder::setHeaderAnswer(std::vector<std::uint8_t> answer) {
    headerAnswer = std::move(answer);
}

void TSimulatedRecorder::setRecording(std::vector<std::uint8_t> bytes) {
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    // The generator shares ownership of the bytes, since a std::function must be copyable. The
    // copy needs no range check of its own: takeStream asks for nothing beyond the length given
    // here.
    setRecording(shared->size(), [shared](std::uint64_t offset, std::span<std::uint8_t> out) {
        std::copy_n(shared->begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    });
}

// A generator is needed only for a length above 0; with no data to send it is not called.
void TSimulatedRecorder::setRecording(std::uint64_t length, DataGenerator dataGenerator) {
    dataLength = length;
    generator = std::move(dataGenerator);
}

void TSimulatedRecorder::setEventAnswer(std::vector<std::uint8_t> answer) {
    eventAnswer = std::move(answer);
}
void TSimulatedRecorder::setEraseAnswer(std::vector<std::uint8_t> answer) {
    eraseAnswer = std::move(answer);
}
void TSimulatedRecorder::setSilent(bool isSilent) { silent = isSilent; }
// Counted from 1 over the recorder's whole life, across handles. The value 3 fails the third read
// alone, and the default 0 matches none.
void TSimulatedRecorder::failReadNumber(int readNumber) { failingRead = readNumber; }
void TSimulatedRecorder::unplugAfterDataBytes(std::uint64_t dataBytes) { unplugAt = dataBytes; }
void TSimulatedRecorder::setWriteFailure(bool failing) { writesFail = failing; }
void TSimulatedRecorder::setHangingReads(bool isHanging) { hanging = isHanging; }
void TSimulatedRecorder::setAnswerDelayMs(int milliseconds) { answerDelayMs = milliseconds; }

std::unique_ptr<TSimulatedRecorder> TSimulatedRecorder::fromFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code error;
    if (!fs::is_directory(root, error))
        throw EHolterError("simulated recorder folder not found: " + root.string());
    auto recorder = std::make_unique<TSimulatedRecorder>();
    if (isRecorderFile(root / "header.bin"))
        recorder->setHeaderAnswer(recorderFileBytes(root / "header.bin"));
    if (isRecorderFile(root / "events.bin"))
        recorder->setEventAnswer(recorderFileBytes(root / "events.bin"));
    if (isRecorderFile(root / "erase.bin"))
        recorder->setEraseAnswer(recorderFileBytes(root / "erase.bin"));
    const fs::path data = root / "data.bin";
    if (!isRecorderFile(data)) return recorder;
    // Shared so that the copyable generator can keep the file open for as long as the recorder may
    // stream from it.
    const std::shared_ptr<std::istream> file = platform::openInputFile(data);
    const std::uintmax_t size = fs::file_size(data, error);
    if (!*file || error) throw EHolterError("error reading file: " + data.string());
    recorder->setRecording(size, [file, data](std::uint64_t offset, std::span<std::uint8_t> out) {
        // Each request seeks to its own offset, so a transfer started again reads from the right
        // place.
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (platform::readFailed(*file)) throw EHolterError("error reading file: " + data.string());
    });
    return recorder;
}

TVirtualClock& TSimulatedRecorder::clock() { return virtualClock; }
const std::vector<std::string>& TSimulatedRecorder::log() const { return calls; }
void TSimulatedRecorder::clearLog() { calls.clear(); }
void TSimulatedRecorder::setLogging(bool enabled) { logging = enabled; }
// Counts from the latest start of a transfer: a stop or close leaves the number standing, and the
// next start sets it to 0.
std::uint64_t TSimulatedRecorder::dataBytesSent() const { return streamPosition; }
bool TSimulatedRecorder::isErased() const { return erased; }
bool TSimulatedRecorder::hangsReads() const { return hanging; }
void TSimulatedRecorder::note(const std::string& entry) {
    if (logging) calls.push_back(entry);
}

FtStatus TSimulatedRecorder::open(int deviceIndex) {
    note("Open " + std::to_string(deviceIndex));
    // Index 0 is the one device there is. After an unplug, opening keeps failing, as nothing plugs
    // the recorder back in.
    return present && !unplugged && deviceIndex == 0 ? FtStatus::ok : FtStatus::deviceNotFound;
}

void TSimulatedRecorder::close() {
    note("Close");
    // Queued answer bytes are kept, so a later handle reads them first unless it purges.
    streaming = false;
}

FtStatus TSimulatedRecorder::read(std::span<std::uint8_t> buffer, std::size_t& received,
                                  int readTimeoutMs) {
    ++readCount;
    received = 0;
    // Checked before the delayed answer is queued, so an erase answer survives a failed read and
    // comes with the next good one.
    if (readCount == failingRead || unplugged) {
        logRead(buffer.size(), 0, FtStatus::ioError);
        return FtStatus::ioError;
    }
    queue(delayed);
    delayed.clear();
    // One read can hold both kinds of bytes: with 100 queued, a read of 528 takes those and then
    // up to 428 from the stream.
    received = takeQueued(buffer);
    if (!takeStream(buffer.subspan(received), received)) {
        logRead(buffer.size(), 0, FtStatus::ioError);
        return FtStatus::ioError;
    }
    // A short read costs the whole time-out, a full one just the answer delay; the two are not
    // added.
    if (received < buffer.size())
        virtualClock.advance(readTimeoutMs);
    else
        virtualClock.advance(answerDelayMs);
    logRead(buffer.size(), received, FtStatus::ok);
    return FtStatus::ok;
}

FtStatus TSimulatedRecorder::write(std::span<const std::uint8_t> bytes, std::size_t& written) {
    std::string entry = "Write";
    for (const auto byte : bytes) entry += " " + hexByte(byte);
    note(entry + (unplugged || writesFail ? " failed" : ""));
    written = 0;
    if (unplugged || writesFail) return FtStatus::ioError;
    // One write may carry several commands, run in order. A failing write returned above, so none
    // of its bytes take effect.
    for (const auto byte : bytes) command(byte);
    written = bytes.size();
    return FtStatus::ok;
}

void TSimulatedRecorder::purge(unsigned mask) {
    note("Purge " + std::to_string(mask));
    // Only the receive side is modelled. An erase answer still in delayed is not purged.
    if (mask & kPurgeRx) {
        pending.clear();
        pendingHead = 0;
    }
}

void TSimulatedRecorder::command(std::uint8_t byte) {
    // Silence covers stop and erase too; a stream already running goes on.
    if (silent) return;
    switch (byte) {
        case usb_protocol::kStop:
            streaming = false;
            // A stop starts the erase count over, so the erase commands must follow with no stop
            // among them. Other commands in between do not disturb the count.
            eraseCommands = 0;
            break;
        case usb_protocol::kSendHeader:
            queue(headerAnswer);
            break;
        case usb_protocol::kStartTransfer:
            // A start during a transfer keeps its place; after a stop or close the recording
            // begins again at byte 0.
            if (!streaming) streamPosition = 0;
            streaming = true;
            break;
        case usb_protocol::kSendEventMarks:
            queue(eventAnswer);
            break;
        case usb_protocol::kErase:
            // Equality makes the erase happen once: further erase commands do nothing until a stop
            // resets the count.
            if (++eraseCommands == usb_protocol::kEraseCommandCount) erase();
            break;
        default:
            break;
    }
}

// Erasing takes the recorder a while: its answer comes after the host has
// purged its receive buffer, with the next read.
void TSimulatedRecorder::erase() {
    delayed = eraseAnswer;
    erased = true;
    // A stream still running finds no more data, as takeStream allows for a position beyond the
    // length.
    dataLength = 0;
    // The table keeps its size, so a later request gets as many bytes as before the erase.
    std::fill(eventAnswer.begin(), eventAnswer.end(), std::uint8_t{0xFF});
}

void TSimulatedRecorder::queue(const std::vector<std::uint8_t>& answer) {
    pending.insert(pending.end(), answer.begin(), answer.end());
}

std::size_t TSimulatedRecorder::takeQueued(std::span<std::uint8_t> buffer) {
    // pendingHead marks the bytes already handed out and never passes the end of pending, so the
    // subtraction cannot wrap.
    const std::size_t count = std::min(buffer.size(), pending.size() - pendingHead);
    std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(pendingHead), count, buffer.begin());
    pendingHead += count;
    // The storage is released for reuse only when drained, which avoids shifting bytes on each
    // read. With 528 queued, a read of 500 leaves the head at 500; the next read of 100 gets 28
    // and resets both.
    if (pendingHead == pending.size()) {
        pending.clear();
        pendingHead = 0;
    }
    return count;
}

// An unplug drops the read that reaches it, as the driver reports the lost
// device instead of the bytes it had.
bool TSimulatedRecorder::takeStream(std::span<std::uint8_t> buffer, std::size_t& taken) {
    // A read already filled from the queue stops here, so it cannot set off the unplug.
    if (!streaming || buffer.empty()) return true;
    // After an erase the length is 0 while the position may be, say, 1056; the comparison keeps
    // the unsigned difference from wrapping.
    const std::uint64_t available = dataLength > streamPosition ? dataLength - streamPosition : 0;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), available));
    // A read may end exactly at the limit. With a limit of 1000 and reads of 528, the first ends
    // at 528 and passes, the second would end at 1056 and fails without delivering the 472 bytes
    // before the limit.
    if (streamPosition + count > unplugAt) {
        unplugged = true;
        streaming = false;
        return false;
    }
    if (count > 0) generator(streamPosition, buffer.first(count));
    streamPosition += count;
    // Added to the queued count the caller already holds, not assigned.
    taken += count;
    return true;
}

void TSimulatedRecorder::logRead(std::size_t asked, std::size_t got, FtStatus status) {
    note("Read " + std::to_string(asked) +
         (status == FtStatus::ok ? " -> " + std::to_string(got) : " error"));
}

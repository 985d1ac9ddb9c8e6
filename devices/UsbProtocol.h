#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// The USB recorder's wire protocol, without any I/O: command bytes, the
// 528-byte block, the 128-byte ASCII configuration header with its checksum,
// and the event-mark tables. Both the host side (TUSBHolterDevice) and the
// simulated recorder build on it.
namespace usb_protocol {

constexpr std::size_t kBlockSize = 528;
constexpr std::size_t kHeaderSize = 128;

constexpr std::uint8_t kStartTransfer = 0x01;
constexpr std::uint8_t kStop = 0x02;
constexpr std::uint8_t kSendHeader = 0x04;
constexpr std::uint8_t kSendEventMarks = 0x05;
constexpr std::uint8_t kErase = 0xA5;

constexpr std::uint8_t kEraseAck = '$';
constexpr int kEraseAckRun = 30;
constexpr int kEraseCommandCount = 3;

constexpr int kStopWaitMs = 500;
constexpr int kTimeoutMs = 5000;

struct HeaderField {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// The twelve fields in header order, "version" first, "checksum" last.
const std::array<HeaderField, 12>& headerFields();

// Field name -> text up to the first NUL of the field; no masking.
std::map<std::string, std::string> parseHeader(std::span<const std::uint8_t> header);

// Sum of (byte AND 0x7F) over bytes 0 to 119.
int computeChecksum(std::span<const std::uint8_t> header);

// "01" at 100 Hz and "02" at 250 Hz are the only headers the host checks.
bool isCheckedKind(const std::string& version, int samplingRate);

// The recorder's side: fields written left-aligned and NUL-padded (cut to
// their width); the checksum field, when not given, is computed.
std::array<std::uint8_t, kHeaderSize> encodeHeader(
    const std::map<std::string, std::string>& fields);

// Event-mark tables: 264 16-bit marks in one block at 100 Hz, else up to 30
// blocks of 132 32-bit marks; all little-endian, all-ones marks are empty.
int eventBlockCount(int samplingRate);
int eventTableSize(int samplingRate);
std::size_t eventMarkBytes(int samplingRate);

// Appends the non-empty marks of one full block, in table order.
void decodeEventBlock(std::span<const std::uint8_t> block, std::size_t markBytes,
                      std::vector<std::uint32_t>& marks);

// The recorder's side: the whole table (every block) with the marks first and
// empty slots after them. Marks beyond the table's capacity are dropped.
std::vector<std::uint8_t> encodeEventTable(const std::vector<std::uint32_t>& marks,
                                           int samplingRate);

// Seconds from the recording start: a mark counts the data blocks recorded before it.
double markSeconds(std::uint32_t mark, int samplingRate, int channels, int bytesPerSample);

}  // namespace usb_protocol

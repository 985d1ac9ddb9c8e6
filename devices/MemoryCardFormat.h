#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The recorder's memory-card file "HOLTER.ECG", without any I/O: a 512-byte
// ASCII header, 1280 little-endian 32-bit event-mark words from byte 512, and
// the interleaved signed 8-bit samples from byte 5632.
namespace card_format {

inline constexpr const char* kFileName = "HOLTER.ECG";
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEventTableOffset = 512;
constexpr std::size_t kEventWordCount = 1280;
constexpr std::size_t kSampleOffset = kEventTableOffset + 4 * kEventWordCount;  // 5632

constexpr int kDefaultSamplingRate = 250;
constexpr double kDefaultGain = 2.0;

// Field name -> text, cut at the first NUL of the field, every byte ANDed with
// 0x7F and cut again at the first byte that became zero. Fourteen fields.
std::map<std::string, std::string> parseHeader(std::span<const std::uint8_t> header);

// The recorder's side, for test files: fields left-aligned and NUL-padded.
std::vector<std::uint8_t> encodeHeader(const std::map<std::string, std::string>& fields);

enum class MarkKind { empty, patientEvent, batteryLow, batteryExhausted };

MarkKind classifyMark(std::uint32_t word);

// Sample index per channel from the start of the recording (bits 0 to 27).
std::uint32_t markSample(std::uint32_t word);

std::vector<std::uint32_t> decodeEventTable(std::span<const std::uint8_t> table);
std::vector<std::uint8_t> encodeEventTable(const std::vector<std::uint32_t>& words);

// "%i:%2.2i horas" of the whole minutes of the recording, translated: the
// recorder's length as the new-study dialog shows it.
std::string recordingLengthText(double recordingSeconds);

// "yyyymmddhhnnss" in local time; empty when the time cannot be converted.
std::string startTimeText(std::time_t time);

}  // namespace card_format

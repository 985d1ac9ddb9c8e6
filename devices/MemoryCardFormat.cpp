/*
 * Translates between the card file's raw bytes and usable values, in both directions for the
 * header and the event table. One field table drives both header directions, so a changed offset
 * or width stays consistent between reading and writing. Event words carry their kind in the top
 * bits and a sample index in the low 28. Two helpers format the recording's length and start time
 * as text.
 */
#include "devices/MemoryCardFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "devices/HeaderText.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace card_format {

namespace {

struct HeaderField {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// The fields adjoin: each offset is the previous offset plus its width, and the last field ends at
// byte 160. Changing a width means moving every field after it.
constexpr std::array<HeaderField, 14> kFields{{
    {"version", 0, 4},
    {"sampling_rate", 4, 6},
    {"channel_count", 10, 4},
    {"bits_per_sample", 14, 4},
    {"resolution", 18, 4},
    {"rf", 22, 4},
    {"gain", 26, 4},
    {"date", 30, 11},
    {"serial_number", 41, 10},
    {"model", 51, 6},
    {"comments", 57, 76},
    {"checksum", 133, 11},
    {"battery_factor", 144, 8},
    {"battery_load", 152, 8},
}};

constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
constexpr std::uint32_t kSampleMask = 0x0FFFFFFFu;

}  // namespace

// The map has an entry for each field, empty if the header is too short. The cleared top bit turns
// a byte 0xB2 into the digit '2'.
std::map<std::string, std::string> parseHeader(std::span<const std::uint8_t> header) {
    std::map<std::string, std::string> values;
    for (const auto& field : kFields)
        values[field.name] = header_text::fieldText(header, field.offset, field.width, true);
    return values;
}

std::vector<std::uint8_t> encodeHeader(const std::map<std::string, std::string>& fields) {
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    for (const auto& field : kFields) {
        const auto found = fields.find(field.name);
        if (found == fields.end()) continue;
        // Longer text is cut to the field, so it cannot run into its neighbour. A full field has
        // no NUL; its width ends it.
        const std::size_t length = std::min(found->second.size(), field.width);
        std::copy_n(found->second.begin(), length,
                    header.begin() + static_cast<std::ptrdiff_t>(field.offset));
    }
    return header;
}

MarkKind classifyMark(std::uint32_t word) {
    // Must come first: an empty word has its top bit set and would otherwise count as batteryLow.
    if (word == kEmpty) return MarkKind::empty;
    if ((word & 0x80000000u) == 0) return MarkKind::patientEvent;
    const std::uint32_t topNibble = word >> 28;
    // With bit 31 set, nibbles C and D mean exhausted and the others low: 0xC0000FA0 is an
    // exhausted battery at sample 4000.
    return topNibble == 0xC || topNibble == 0xD ? MarkKind::batteryExhausted : MarkKind::batteryLow;
}

std::uint32_t markSample(std::uint32_t word) { return word & kSampleMask; }

std::vector<std::uint32_t> decodeEventTable(std::span<const std::uint8_t> table) {
    std::vector<std::uint32_t> words;
    words.reserve(kEventWordCount);
    // Stops after 1280 words and ignores a last word of fewer than four bytes.
    for (std::size_t at = 0; at + 4 <= table.size() && words.size() < kEventWordCount; at += 4)
        words.push_back(static_cast<std::uint32_t>(table[at]) |
                        static_cast<std::uint32_t>(table[at + 1]) << 8 |
                        static_cast<std::uint32_t>(table[at + 2]) << 16 |
                        static_cast<std::uint32_t>(table[at + 3]) << 24);
    return words;
}

std::vector<std::uint8_t> encodeEventTable(const std::vector<std::uint32_t>& words) {
    // The 0xFF filling makes each unused word read back as empty.
    std::vector<std::uint8_t> table(4 * kEventWordCount, 0xFF);
    for (std::size_t i = 0; i < std::min(words.size(), kEventWordCount); ++i)
        for (std::size_t b = 0; b < 4; ++b)
            table[4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    return table;
}

// Rounds down to whole minutes: 5430 seconds are 90 minutes, shown as 1:30. Negative lengths count
// as 0.
std::string recordingLengthText(double recordingSeconds) {
    const long long minutes =
        static_cast<long long>(std::floor(std::max(recordingSeconds, 0.0) / 60.0));
    return fillPrintfTemplate(
        platform::translate("%i:%2.2i horas"),
        {platform::formatInt(minutes / 60), platform::formatIntPadded(minutes % 60, 2)});
}

std::string startTimeText(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%4.4i%2.2i%2.2i%2.2i%2.2i%2.2i", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace card_format

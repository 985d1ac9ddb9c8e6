/*
 * Converts between the recorder's raw bytes and values: the header's text fields, its checksum and
 * the tables of event marks. One field table drives both parsing and encoding, and the sampling
 * rate alone picks the mark width and the table size, so encoder and decoder agree as long as both
 * get the same rate. The functions keep no state between calls.
 */
#include "devices/UsbProtocol.h"

#include <algorithm>

#include "devices/HeaderText.h"

namespace usb_protocol {

namespace {

// The checksum field starts right after these bytes, so the sum leaves itself out.
constexpr std::size_t kChecksummedBytes = 120;
constexpr int kSingleBlockRate = 100;
constexpr int kSingleBlockMarks = 264;
constexpr int kMultiBlockCount = 30;
constexpr int kMultiBlockMarks = 132;

std::uint32_t readLittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    // Runs from the last byte to the first: 34 12 in hex gives 0x12, then 0x1234.
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

void writeLittleEndian(std::uint32_t value, std::span<std::uint8_t> bytes) {
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

std::uint32_t emptyMark(std::size_t markBytes) { return markBytes == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

}  // namespace

const std::array<HeaderField, 12>& headerFields() {
    // The fields join without gaps: each offset is the one before plus its width, up to 120 + 8 =
    // 128.
    static const std::array<HeaderField, 12> fields{{
        {"version", 0, 2},
        {"sampling_rate", 2, 4},
        {"channel_count", 6, 2},
        {"bits_per_sample", 8, 2},
        {"resolution", 10, 2},
        {"rf", 12, 4},
        {"gain", 16, 4},
        {"date", 20, 10},
        {"serial_number", 30, 10},
        {"model", 40, 4},
        {"comments", 44, 76},
        {"checksum", 120, 8},
    }};
    return fields;
}

std::map<std::string, std::string> parseHeader(std::span<const std::uint8_t> header) {
    std::map<std::string, std::string> values;
    for (const auto& field : headerFields())
        values[field.name] = header_text::fieldText(header, field.offset, field.width);
    return values;
}

int computeChecksum(std::span<const std::uint8_t> header) {
    int sum = 0;
    // The top bit of each byte is ignored; the largest sum, 120 * 127 = 15240, fits the
    // 8-character field.
    for (std::size_t i = 0; i < std::min(header.size(), kChecksummedBytes); ++i)
        sum += header[i] & 0x7F;
    return sum;
}

bool isCheckedKind(const std::string& version, int samplingRate) {
    return (version == "01" && samplingRate == 100) || (version == "02" && samplingRate == 250);
}

std::array<std::uint8_t, kHeaderSize> encodeHeader(
    const std::map<std::string, std::string>& fields) {
    std::array<std::uint8_t, kHeaderSize> header{};
    for (const auto& field : headerFields()) {
        const auto found = fields.find(field.name);
        if (found == fields.end()) continue;
        const std::size_t length = std::min(found->second.size(), field.width);
        std::copy_n(found->second.begin(), length, header.begin() + field.offset);
    }
    // Has to follow the loop, because the sum covers the fields just written.
    if (!fields.contains("checksum")) {
        const std::string sum = std::to_string(computeChecksum(header));
        std::copy(sum.begin(), sum.end(), header.begin() + kChecksummedBytes);
    }
    return header;
}

int eventBlockCount(int samplingRate) {
    return samplingRate == kSingleBlockRate ? 1 : kMultiBlockCount;
}

int eventTableSize(int samplingRate) {
    return samplingRate == kSingleBlockRate ? kSingleBlockMarks
                                            : kMultiBlockCount * kMultiBlockMarks;
}

std::size_t eventMarkBytes(int samplingRate) { return samplingRate == kSingleBlockRate ? 2 : 4; }

void decodeEventBlock(std::span<const std::uint8_t> block, std::size_t markBytes,
                      std::vector<std::uint32_t>& marks) {
    // A tail shorter than one mark is not read; a full block holds 528 / 2 = 264 or 528 / 4 = 132
    // marks.
    for (std::size_t at = 0; at + markBytes <= std::min(block.size(), kBlockSize);
         at += markBytes) {
        const std::uint32_t mark = readLittleEndian(block.subspan(at, markBytes));
        if (mark != emptyMark(markBytes)) marks.push_back(mark);
    }
}

std::vector<std::uint8_t> encodeEventTable(const std::vector<std::uint32_t>& marks,
                                           int samplingRate) {
    const std::size_t markBytes = eventMarkBytes(samplingRate);
    // Bytes of 0xFF read as an empty mark at either width.
    std::vector<std::uint8_t> table(eventBlockCount(samplingRate) * kBlockSize, 0xFF);
    const std::size_t count =
        std::min(marks.size(), static_cast<std::size_t>(eventTableSize(samplingRate)));
    // At 100 Hz only the low 16 bits are stored, so marks have to stay below 0xFFFF, which reads
    // back as empty.
    for (std::size_t i = 0; i < count; ++i)
        writeLittleEndian(marks[i], std::span(table).subspan(i * markBytes, markBytes));
    return table;
}

double markSeconds(std::uint32_t mark, int samplingRate, int channels, int bytesPerSample) {
    const double blockBytes = static_cast<double>(kBlockSize);
    return static_cast<double>(mark) *
           (blockBytes / (static_cast<double>(samplingRate) * channels * bytesPerSample));
}

}  // namespace usb_protocol

/*
 * Checks the byte-level rules of the USB protocol without any device: the 128-byte header with its
 * text fields and checksum, the event table in both mark widths, and the conversion of marks to
 * seconds. Encoders and decoders are run against each other, and fixed offsets and hand-built
 * headers keep a matching mistake on both sides from going unnoticed.
 */
#include "devices/UsbProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace usb_protocol {

namespace {

std::map<std::string, std::string> knownHeader() {
    return {{"version", "02"},        {"sampling_rate", "250"}, {"channel_count", "3"},
            {"bits_per_sample", "8"}, {"resolution", "12"},     {"rf", "1"},
            {"gain", "2.5"},          {"date", "01/02/2024"},   {"serial_number", "SN12345"},
            {"model", "RZ3"},         {"comments", "paciente"}};
}

}  // namespace

TEST(UsbProtocolHeader, FieldsRoundTripThroughTheirOffsets) {
    const auto header = encodeHeader(knownHeader());
    const auto values = parseHeader(header);
    for (const auto& [name, text] : knownHeader()) EXPECT_EQ(values.at(name), text) << name;
    EXPECT_EQ(values.at("checksum"), std::to_string(computeChecksum(header)));
    // The 11 fields given above plus the checksum, which encodeHeader adds by itself.
    EXPECT_EQ(values.size(), 12u);
    EXPECT_EQ(header[16], '2');  // gain at offset 16
    EXPECT_EQ(header[30], 'S');  // serial number at offset 30
}

TEST(UsbProtocolHeader, FieldTextStopsAtNulAndKeepsTheTopBit) {
    std::array<std::uint8_t, kHeaderSize> header{};
    header[0] = '0';
    header[1] = 0xB2;  // no masking on USB: the byte stays as it is
    // The date field starts at offset 20. Its text ends at the NUL, so the b behind it is lost,
    // and a field that begins with NUL, like the comments, reads as empty.
    header[20] = 'a';
    header[21] = 0;
    header[22] = 'b';
    const auto values = parseHeader(header);
    EXPECT_EQ(values.at("version"), std::string("0\xB2"));
    EXPECT_EQ(values.at("date"), "a");
    EXPECT_EQ(values.at("comments"), "");
}

TEST(UsbProtocolHeader, ChecksumMasksTopBitAndCoversBytes0To119) {
    std::array<std::uint8_t, kHeaderSize> header{};
    header[0] = 0x81;    // counts as 1
    header[119] = 0x7F;  // counts as 127
    header[120] = 0x55;  // the checksum field itself is outside the sum
    header[127] = 0x55;
    // 1 + 127 = 128. Either of the 0x55 bytes would add 85 if the sum ran past byte 119.
    EXPECT_EQ(computeChecksum(header), 128);
}

TEST(UsbProtocolHeader, OnlyVersion01At100AndVersion02At250AreChecked) {
    EXPECT_TRUE(isCheckedKind("01", 100));
    EXPECT_TRUE(isCheckedKind("02", 250));
    EXPECT_FALSE(isCheckedKind("02", 100));
    EXPECT_FALSE(isCheckedKind("01", 250));
    // The version is compared as text, so 1 is not the same as 01.
    EXPECT_FALSE(isCheckedKind("1", 100));
    EXPECT_FALSE(isCheckedKind("03", 250));
}

TEST(UsbProtocolEvents, TableSizesFollowTheRate) {
    // At 100 Hz one block of 528 bytes holds 264 two-byte marks; above that, 30 blocks of
    // four-byte marks hold 30 * 132 = 3960. The 200 Hz check shows that the larger table is not
    // tied to 250.
    EXPECT_EQ(eventTableSize(100), 264);
    EXPECT_EQ(eventTableSize(250), 3960);
    EXPECT_EQ(eventBlockCount(100), 1);
    EXPECT_EQ(eventBlockCount(250), 30);
    EXPECT_EQ(eventBlockCount(200), 30);
}

TEST(UsbProtocolEvents, BlocksDecodeLittleEndianMarksSkippingEmptySlots) {
    struct Case {
        int rate;
        std::vector<std::uint32_t> marks;
    };
    for (const Case& c :
         {Case{100, {100, 0x1234, 0xFFFE}}, Case{250, {1000, 0x12345678, 0xFFFFFFFE}}}) {
        const auto table = encodeEventTable(c.marks, c.rate);
        ASSERT_EQ(table.size(), eventBlockCount(c.rate) * kBlockSize);
        // Declared outside the block loop because decodeEventBlock appends to it; the marks of all
        // blocks add up in order.
        std::vector<std::uint32_t> decoded;
        for (int b = 0; b < eventBlockCount(c.rate); ++b)
            decodeEventBlock(std::span(table).subspan(b * kBlockSize, kBlockSize),
                             eventMarkBytes(c.rate), decoded);
        EXPECT_EQ(decoded, c.marks) << c.rate;
    }
}

TEST(UsbProtocolEvents, EmptyTableDecodesToNoMarks) {
    std::vector<std::uint32_t> decoded;
    decodeEventBlock(std::vector<std::uint8_t>(kBlockSize, 0xFF), 2, decoded);
    decodeEventBlock(std::vector<std::uint8_t>(kBlockSize, 0xFF), 4, decoded);
    EXPECT_TRUE(decoded.empty());
}

TEST(UsbProtocolEvents, MarkTimeCountsBlocksOfTheRecording) {
    // mark * 528 / (rate * channels * bytes per sample): 100 * 528 / 300 = 176 and 1000 * 528 /
    // 750 = 704.
    EXPECT_DOUBLE_EQ(markSeconds(100, 100, 3, 1), 176.0);
    EXPECT_DOUBLE_EQ(markSeconds(1000, 250, 3, 1), 704.0);
    EXPECT_DOUBLE_EQ(markSeconds(0xFFFFFFFEu, 250, 3, 1), 4294967294.0 * (528.0 / 750.0));
}

}  // namespace usb_protocol

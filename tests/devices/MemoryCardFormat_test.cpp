/*
 * Pins the byte layout of the memory card (header fields, mark words, event table) and the texts
 * made from a recording's length and start time. Encoders and decoders are checked against each
 * other, and a few fixed bytes tie the layout down where a round trip alone would accept a mistake
 * made on both sides.
 */
#include "devices/MemoryCardFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/ScopedCatalogue.h"

namespace card_format {

TEST(MemoryCardHeader, FourteenFieldsAtTheirOffsets) {
    const std::map<std::string, std::string> fields{{"version", "0300"},
                                                    {"sampling_rate", "250"},
                                                    {"channel_count", "3"},
                                                    {"bits_per_sample", "8"},
                                                    {"resolution", "8"},
                                                    {"rf", "1"},
                                                    {"gain", "2.5 "},
                                                    {"date", "2024-02-01"},
                                                    {"serial_number", "SN1"},
                                                    {"model", "RZ3"},
                                                    {"comments", "sin comentarios"},
                                                    {"checksum", "12345"},
                                                    {"battery_factor", "1.00"},
                                                    {"battery_load", "87%"}};
    const auto header = encodeHeader(fields);
    EXPECT_EQ(parseHeader(header), fields);
    // The round trip would hold for any offsets the two functions agree on; this byte fixes one of
    // them.
    EXPECT_EQ(header[152], '8');
}

TEST(MemoryCardHeader, TopBitClearedAndZeroAfterMaskEndsText) {
    auto header = encodeHeader({});
    header[4] = 0xB1;  // '1' with the top bit set
    header[5] = '0';
    header[6] = '0';
    header[41] = 'S';
    header[42] = 0x80;  // becomes 0: the text ends here
    // Stands behind the end so that dropping the zero instead of stopping at it would show as
    // "SX".
    header[43] = 'X';
    const auto values = parseHeader(header);
    EXPECT_EQ(values.at("sampling_rate"), "100");
    EXPECT_EQ(values.at("serial_number"), "S");
}

TEST(MemoryCardMarks, WordsClassifyByTopBits) {
    struct Case {
        std::uint32_t word;
        MarkKind kind;
        std::uint32_t sample;
    };
    // With bit 31 clear the word is a patient event. With it set, a leading hex digit of C or D
    // means exhausted, and 8, E or F means low, except that all ones is an empty slot. The last
    // case differs from the empty one in a single bit. The sample is the low 28 bits throughout.
    const Case cases[] = {
        {0xFFFFFFFFu, MarkKind::empty, 0x0FFFFFFFu},
        {0x00001000u, MarkKind::patientEvent, 0x1000},
        {0x70001000u, MarkKind::patientEvent, 0x1000},  // bits 28 to 30 are masked off
        {0xC0000010u, MarkKind::batteryExhausted, 0x10},
        {0xD0000010u, MarkKind::batteryExhausted, 0x10},
        {0x80000010u, MarkKind::batteryLow, 0x10},
        {0xE0000010u, MarkKind::batteryLow, 0x10},
        {0xFFFFFFFEu, MarkKind::batteryLow, 0x0FFFFFFEu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyMark(c.word), c.kind) << std::hex << c.word;
        EXPECT_EQ(markSample(c.word), c.sample) << std::hex << c.word;
    }
}

TEST(MemoryCardMarks, TableRoundTripsLittleEndian) {
    const std::vector<std::uint32_t> words{1, 0x12345678u, 0xC0000010u};
    const auto table = encodeEventTable(words);
    ASSERT_EQ(table.size(), 5120u);
    // Byte 4 begins the second word, 0x12345678, whose lowest byte comes first.
    EXPECT_EQ(table[4], 0x78);
    const auto decoded = decodeEventTable(table);
    ASSERT_EQ(decoded.size(), 1280u);
    EXPECT_EQ(std::vector(decoded.begin(), decoded.begin() + 3), words);
    // Slots not given are filled with all ones, which classifyMark takes as empty; zeros would
    // read as patient events at sample 0.
    EXPECT_EQ(decoded[3], 0xFFFFFFFFu);
}

TEST(MemoryCardText, LengthInHoursAndMinutes) {
    // Seconds are dropped, not rounded: 3599 s is 59 min 59 s. Hours run on past 24 instead of
    // turning into days.
    EXPECT_EQ(recordingLengthText(3599), "0:59 horas");
    EXPECT_EQ(recordingLengthText(1439 * 60), "23:59 horas");
    EXPECT_EQ(recordingLengthText(86400), "24:00 horas");
    EXPECT_EQ(recordingLengthText(0), "0:00 horas");
}

// The new-study dialog shows the length in the user's language.
TEST(MemoryCardText, LengthIsTranslated) {
    // The catalogue is keyed by the format, not by a finished text, so one entry serves both
    // lengths below.
    const ScopedCatalogue english("en", {{"%i:%2.2i horas", "%i:%2.2i hours"}});
    EXPECT_EQ(recordingLengthText(1800), "0:30 hours");
    EXPECT_EQ(recordingLengthText(48 * 3600 + 5 * 60 + 59), "48:05 hours");
}

TEST(MemoryCardText, StartTimeInLocalTime) {
    // The text is in local time, so the zone is fixed first, and tzset makes the C library take it
    // up. The setting stays for the rest of the process.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(startTimeText(1706781845), "20240201100405");
}

}  // namespace card_format

/*
 * Builds small catalogues in memory with buildMo and checks which messages can be looked up, and
 * that damage of the kinds tried here leaves a catalogue empty instead of partly loaded. The
 * damaged cases overwrite single words of a good image, so their offsets depend on the MO layout
 * and on the number of entries in kMessages.
 */
#include "platform/text/MoCatalogue.h"

#include <gtest/gtest.h>

#include "tests/support/MoBuilder.h"

using namespace platform;

namespace {

// Only three of the six entries can be found. The explicit lengths keep the NUL between singular
// and plural, which a plain literal would end at: 6 + 1 + 7 = 14 and 4 + 1 + 5 = 10.
const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Canal %i", "Channel %i"},
    {"Memory card", "Cartão de memória"},
    {std::string("latido\0latidos", 14), std::string("beat\0beats", 10)},
    {"ctx\x04word", "context form"},
    {"sin traducir", ""},
};

// Stores the low byte first whatever the host's order: 0x01020304 becomes 04 03 02 01.
void setWord(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

TEST(MoCatalogue, ReadsBothByteOrders) {
    for (bool bigEndian : {false, true}) {
        const MoCatalogue catalogue = MoCatalogue::fromBytes(buildMo(kMessages, bigEndian));
        EXPECT_EQ(catalogue.find("Canal %i").value_or(""), "Channel %i");
        EXPECT_EQ(catalogue.find("Memory card").value_or(""), "Cartão de memória");
        EXPECT_EQ(catalogue.find("latido").value_or(""), "beat");
        EXPECT_FALSE(catalogue.find("Canal"));
        EXPECT_FALSE(catalogue.find(""));              // header entry
        EXPECT_FALSE(catalogue.find("word"));          // context entries are not ours
        EXPECT_FALSE(catalogue.find("sin traducir"));  // empty translation = untranslated
    }
}

TEST(MoCatalogue, DamagedCataloguesHoldNothing) {
    const std::string good = buildMo(kMessages);
    // A 28-byte header, then two 8-byte descriptors for each of the 6 messages: the last one
    // starts at 116, its length first and its offset at 120. A message added to kMessages changes
    // the 6.
    const std::uint32_t lastString = 28 + 16 * 6 - 8;  // last translation entry
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"short header", good.substr(0, 20)});
    cases.push_back({"bad magic", "XXXX" + good.substr(4)});
    cases.push_back({"truncated strings", good.substr(0, good.size() - 3)});
    std::string bytes = good;
    setWord(bytes, 8, 0xFFFFFFFF);
    cases.push_back({"huge count", bytes});
    bytes = good;
    // In 32-bit arithmetic, 0xFFFFFFF0 plus the table's 48 bytes wraps round to 32, which would
    // look like an end inside the image.
    setWord(bytes, 12, 0xFFFFFFF0);
    cases.push_back({"table offset past the end", bytes});
    bytes = good;
    setWord(bytes, lastString, 0xFFFFFFFF);
    cases.push_back({"string length past the end", bytes});
    bytes = good;
    setWord(bytes, lastString + 4, 0xFFFFFFFC);
    cases.push_back({"string offset past the end", bytes});
    bytes = good;
    setWord(bytes, lastString, static_cast<std::uint32_t>(good.size()));
    cases.push_back({"string without its NUL", bytes});
    for (const Case& c : cases) {
        const MoCatalogue catalogue = MoCatalogue::fromBytes(c.bytes);
        EXPECT_EQ(catalogue.size(), 0u) << c.what;
        EXPECT_FALSE(catalogue.find("Canal %i")) << c.what;
    }
}

TEST(MoCatalogue, MissingFileIsEmpty) {
    EXPECT_EQ(MoCatalogue::fromFile("/nonexistent/default.mo").size(), 0u);
}

TEST(MoCatalogue, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
    const std::string good = buildMo(kMessages);
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(MoCatalogue::fromBytes(std::string_view(good).substr(0, size)).size(), 0u)
            << size;
    // The whole image does load, so the loop's zeros come from the missing bytes alone.
    EXPECT_EQ(MoCatalogue::fromBytes(good).size(), 3u);
}

/*
 * Checks how header text becomes values: numbers read from the start of a text, and text fields
 * cut out of raw bytes.
 */
#include "devices/HeaderText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

namespace header_text {

TEST(HeaderTextNumbers, ReadLikeScanfWithoutTheLocale) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    // Reading stops at the first character that does not fit, and text without a number gives 0. A
    // value too large for int ends at INT_MAX, while the double keeps it.
    const Case cases[] = {
        {"250", 250, 250.0},
        {"  100 ", 100, 100.0},
        {"2.5 ", 2, 2.5},
        {"+7", 7, 7.0},
        {"-3", -3, -3.0},
        {"", 0, 0.0},
        {"    ", 0, 0.0},
        {"abc", 0, 0.0},
        {"0000", 0, 0.0},
        {"12ab", 12, 12.0},
        {"+-5", 0, 0.0},
        {".5", 0, 0.5},
        {"99999999999", INT_MAX, 99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInt(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(leadingDouble(c.text), c.asDouble) << '"' << c.text << '"';
    }
}

TEST(HeaderTextFields, CutAtNulThenMaskTopBit) {
    const std::uint8_t bytes[] = {'A', 0xB1, 'C', 0x80, 'D', 0, 'E', 'F'};
    // The literal is split because a \x escape takes all hex digits that follow: "\xB1C" would be
    // read as one character.
    EXPECT_EQ(fieldText(bytes, 0, 8), std::string("A\xB1"
                                                  "C\x80"
                                                  "D"));
    EXPECT_EQ(fieldText(bytes, 0, 8, true), "A1C");
    EXPECT_EQ(fieldText(bytes, 6, 10), "EF");  // a field past the end is cut
    EXPECT_EQ(fieldText(bytes, 20, 4), "");
}

}  // namespace header_text

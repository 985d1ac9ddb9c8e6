/*
 * Checks the conversions between UTF-8 and Latin-1 and the cuts that limit a text by characters,
 * with no state shared between the tests.
 */
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextCodec, Latin1RoundTripsEveryByte) {
    std::string all;
    // Zero is left out, so there are 255 characters; those from 0x80 up take two bytes in UTF-8,
    // 383 in all, yet latin1Length must still give 255.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = latin1ToUtf8(all);
    EXPECT_EQ(latin1Length(utf8), all.size());
    EXPECT_EQ(utf8ToLatin1(utf8), all);
}

TEST(TextCodec, ConvertsSpanishText) {
    EXPECT_EQ(latin1ToUtf8("Canal \xF1"), "Canal ñ");
    EXPECT_EQ(utf8ToLatin1("análisis inválido"), "an\xE1lisis inv\xE1lido");
}

TEST(TextCodec, CharactersOutsideLatin1BecomeReplacement) {
    struct Case {
        std::string utf8;
        std::string latin1;
    };
    // The first expected text is split because d is a hex digit and would otherwise join the \xF3
    // escape.
    const Case cases[] = {
        {"Łódź",
         "?\xF3"
         "d?"},
        {"€5", "?5"},
        {"\xF0\x9F\x98\x80!", "?!"},  // 4-byte sequence is one character
        {"a\xC3", "a?"},              // truncated sequence
        {"\xC0\xAF", "??"},           // overlong form: two invalid bytes
        {"\xED\xA0\x80", "???"},      // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    EXPECT_EQ(utf8ToLatin1("Ł", '_'), "_");
}

TEST(TextCodec, CutsNeverSplitACharacter) {
    EXPECT_EQ(cutUtf8("añoŁx", 2), "añ");
    // The limit counts characters, not bytes: these four take six bytes.
    EXPECT_EQ(cutUtf8("añoŁx", 4), "añoŁ");
    EXPECT_EQ(cutUtf8("año", 10), "año");
    EXPECT_EQ(cutUtf8("año", 0), "");
    EXPECT_EQ(latin1Field("añoŁx", 4), "a\xF1o?");
    EXPECT_EQ(latin1Field("ññññ", 3).size(), 3u);
    EXPECT_EQ(latin1Length("añoŁ"), 4u);
}

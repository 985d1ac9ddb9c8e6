#include "storage/ContentDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using storage::ContentDigest;

// The published FNV-1a values, so that a table's version stays what earlier
// builds wrote for the same bytes.
TEST(ContentDigest, IsSixtyFourBitFnv1aWithTheSize) {
    EXPECT_EQ(ContentDigest::of("").hash(), 0xcbf29ce484222325u);
    EXPECT_EQ(ContentDigest::of("a").hash(), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(ContentDigest::of("foobar").hash(), 0x85944171f73967e8u);
    EXPECT_EQ(ContentDigest::of("foobar").size(), 6U);
}

TEST(ContentDigest, BytesFedInPiecesGiveTheDigestOfTheWhole) {
    ContentDigest pieces;
    pieces.add("foo");
    pieces.add("");
    pieces.add("bar");
    EXPECT_EQ(pieces, ContentDigest::of("foobar"));
}

// Every change of one byte of a content, to every other value, is told.
TEST(ContentDigest, TellsEveryChangeOfOneByte) {
    const std::string content = "class file: ids 1 2 3, sums";
    const ContentDigest original = ContentDigest::of(content);
    for (std::size_t at = 0; at < content.size(); ++at)
        for (int value = 0; value < 256; ++value) {
            std::string changed = content;
            changed[at] = static_cast<char>(value);
            if (changed == content) continue;
            ASSERT_NE(ContentDigest::of(changed), original) << "byte " << at << " = " << value;
        }
}

// Contents that differ in length differ, a trailing zero byte too.
TEST(ContentDigest, TellsContentsOfAnotherSize) {
    EXPECT_NE(ContentDigest::of(std::string("ab")), ContentDigest::of(std::string("ab\0", 3)));
    EXPECT_NE(ContentDigest::of(""), ContentDigest::of(std::string(1, '\0')));
}

}  // namespace

#include "storage/ContentDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using storage::ContentDigest;

// Contents of every length up to two blocks of four words and a word and a
// part past them, so that every change below falls in a whole block, in
// the tail's whole words and in its last, partial word.
constexpr std::size_t kLongest = 2 * 32 + 13;

std::string contentOf(std::size_t length) {
    std::string content(length, '\0');
    for (std::size_t at = 0; at < length; ++at) content[at] = static_cast<char>(at * 37 + 11);
    return content;
}

TEST(ContentDigest, KeepsTheSize) {
    EXPECT_EQ(ContentDigest::of("").size(), 0U);
    EXPECT_EQ(ContentDigest::of("foobar").size(), 6U);
}

// Split once and twice at every place, through and across the blocks.
TEST(ContentDigest, BytesFedInPiecesGiveTheDigestOfTheWhole) {
    const std::string content = contentOf(kLongest);
    const ContentDigest whole = ContentDigest::of(content);
    for (std::size_t first = 0; first <= content.size(); ++first)
        for (std::size_t second = first; second <= content.size(); ++second) {
            ContentDigest pieces;
            pieces.add(std::string_view(content).substr(0, first));
            pieces.add(std::string_view(content).substr(first, second - first));
            pieces.add(std::string_view(content).substr(second));
            ASSERT_EQ(pieces, whole) << "pieces at " << first << " and " << second;
        }
}

// Every change of one byte of a content of every length, to every other
// value, is told.
TEST(ContentDigest, TellsEveryChangeOfOneByte) {
    for (std::size_t length = 1; length <= kLongest; ++length) {
        std::string content = contentOf(length);
        const ContentDigest original = ContentDigest::of(content);
        for (std::size_t at = 0; at < length; ++at) {
            const char kept = content[at];
            for (int value = 0; value < 256; ++value) {
                content[at] = static_cast<char>(value);
                if (content[at] == kept) continue;
                ASSERT_NE(ContentDigest::of(content), original)
                    << "length " << length << ", byte " << at << " = " << value;
            }
            content[at] = kept;
        }
    }
}

// Contents that differ in length differ, a trailing zero byte too (the
// tail's last word is read as zero past its end).
TEST(ContentDigest, TellsContentsOfAnotherSize) {
    EXPECT_NE(ContentDigest::of(std::string("ab")), ContentDigest::of(std::string("ab\0", 3)));
    EXPECT_NE(ContentDigest::of(""), ContentDigest::of(std::string(1, '\0')));
    EXPECT_NE(ContentDigest::of(std::string(32, '\0')), ContentDigest::of(std::string(40, '\0')));
}

}  // namespace

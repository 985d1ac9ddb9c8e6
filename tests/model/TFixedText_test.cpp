/*
 * Checks that TFixedText<N> keeps at most N - 1 characters, counted as characters and not bytes,
 * whether text is passed at construction or assigned.
 */
#include "model/TFixedText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TFixedText, TextOfWidthMinusOneCharactersIsKeptWhole) {
    TFixedText<10> field;
    field = "123456789";
    EXPECT_EQ(field.str(), "123456789");
}

TEST(TFixedText, LongerTextKeepsItsFirstWidthMinusOneCharacters) {
    TFixedText<10> field("1234567890abc");
    EXPECT_EQ(field.str(), "123456789");
}

TEST(TFixedText, CutCountsCharactersAndNeverSplitsOne) {
    // "ñ" is two bytes in memory but one character of the stored form.
    TFixedText<4> field("añoñ");
    // These three characters take four bytes, so a cut after three bytes would have lost the "o".
    EXPECT_EQ(field.str(), "año");
    TFixedText<3> shorter("añoñ");
    EXPECT_EQ(shorter.str(), "añ");
}

TEST(TFixedText, WidthOneHoldsOnlyTheTerminator) {
    TFixedText<1> field("x");
    EXPECT_TRUE(field.empty());
}

TEST(TFixedText, AssignsFromStdString) {
    const std::string text = "abcdef";
    TFixedText<4> field;
    field = text;
    EXPECT_EQ(field.str(), "abc");
    EXPECT_STREQ(field.c_str(), "abc");
}

#include "platform/text/Text.h"

#include <gtest/gtest.h>

using platform::sameIgnoringCase;

TEST(Text, SameIgnoringCaseFoldsAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"", "", true},
        {"StudyID", "studyid", true},
        {"MAR", "mar", true},
        {"Key1", "KEY1", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"a", "", false},
        {"[", "{", false},                // differ by 0x20 but are no letters
        {"\xC3\xB1", "\xC3\x91", false},  // UTF-8 ñ and Ñ: only ASCII is folded
        {"\xF1", "\xD1", false},          // Latin-1 ñ and Ñ, whatever the locale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

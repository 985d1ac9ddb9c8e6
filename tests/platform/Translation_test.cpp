#include "platform/Translation.h"

#include <gtest/gtest.h>

TEST(Translation, UnknownTextComesBackUnchanged) {
    EXPECT_EQ(platform::translate("Canal %i"), "Canal %i");
    EXPECT_EQ(platform::translateIn("TypeLabels", "Normal"), "Normal");
}

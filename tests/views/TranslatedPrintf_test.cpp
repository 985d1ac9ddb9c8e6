/*
 * Checks the filling of printf-like titles, with and without a translation. Values are ready-made
 * texts placed in order, so a translation that reorders its conversions cannot be used. The second
 * test needs no catalogue and covers the filling alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/Translation.h"
#include "tests/support/ScopedCatalogue.h"
#include "views/TranslatedPattern.h"

namespace {

// An English catalogue with a faithful title and one whose conversions were
// swapped by its translator.
class TranslatedPrintfTest : public testing::Test {
protected:
    ScopedCatalogue catalogue{"en",
                              {{"Tendencia QT %d hs. - %s", "QT trend %d h - %s"},
                               {"Distribución PR %d hs. - %s", "PR %s distribution (%d h)"}}};
};

}  // namespace

TEST_F(TranslatedPrintfTest, FillsTheTranslationOnlyWhenItsConversionsMatch) {
    EXPECT_EQ(fillTranslatedPrintf("Tendencia QT %d hs. - %s", {"24", "II"}), "QT trend 24 h - II");
    // The swapped translation would put 24 where the channel belongs, so the source title is
    // filled instead.
    EXPECT_EQ(fillTranslatedPrintf("Distribución PR %d hs. - %s", {"24", "II"}),
              "Distribución PR 24 hs. - II");
}

TEST(TranslatedPrintfFillTest, FillsConversionsInOrder) {
    struct Case {
        const char* format;
        std::initializer_list<std::string> values;
        const char* text;
    };
    // The width in %2d adds no padding, a missing value leaves nothing, surplus values are
    // ignored, and a lone % at the end stays.
    for (const Case& c :
         {Case{"Desnivel ST - distribución %dhs - %s",
               {"24", "I"},
               "Desnivel ST - distribución 24hs - I"},
          Case{"%d%% de %s", {"5", "x"}, "5% de x"}, Case{"%2d y %s", {"7"}, "7 y "},
          Case{"sin conversiones", {"1"}, "sin conversiones"},
          Case{"al final %", {"1"}, "al final %"}}) {
        EXPECT_EQ(fillTranslatedPrintf(c.format, c.values), c.text) << c.format;
    }
}

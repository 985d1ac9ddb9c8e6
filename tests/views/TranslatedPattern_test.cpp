/*
 * Checks that a translated pattern replaces its source just when both hold the same conversions,
 * and that printf patterns are then filled with texts already formatted. The fixture's catalogue
 * mixes matching and differing translations. The kind passed with a pattern decides how it is
 * compared: printf, number shape or date shape.
 */
#include "views/TranslatedPattern.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/Translation.h"
#include "tests/support/ScopedCatalogue.h"

namespace {

// A catalogue "xx" with sound translations and some that change conversions.
class TranslatedPatternTest : public testing::Test {
protected:
    ScopedCatalogue catalogue{"xx",
                              {{"Pausas RR > %.1f seg.", "RR pauses > %.1f s"},
                               {"  (%d eventos)", "  (%s events)"},
                               {"  (0 latidos)", "  (0 beats)"},
                               {"  (0.0 'seg.')", "  (0.00 's')"},
                               {"  (n:ss 'min.')", "  (n:ss 'min')"},
                               {"n:ss 'min.')", "  (hh:nn)"}}};
};

}  // namespace

TEST_F(TranslatedPatternTest, TranslationsAreUsedOnlyWithTheSourcesConversions) {
    struct Case {
        const char* source;
        PatternKind kind;
        const char* used;
    };
    // A rejected or absent translation gives the source back unchanged. In the last date row,
    // hh:nn would show other fields than n:ss.
    const Case cases[] = {
        {"Pausas RR > %.1f seg.", PatternKind::Printf, "RR pauses > %.1f s"},
        {"  (%d eventos)", PatternKind::Printf, "  (%d eventos)"},  // %s for %d
        {"  (0 latidos)", PatternKind::FloatShape, "  (0 beats)"},
        {"  (0.0 'seg.')", PatternKind::FloatShape, "  (0.0 'seg.')"},  // another precision
        {"  (n:ss 'min.')", PatternKind::DateShape, "  (n:ss 'min')"},
        {"n:ss 'min.')", PatternKind::DateShape, "n:ss 'min.')"},
        {"Bradicardia < %i bpm", PatternKind::Printf, "Bradicardia < %i bpm"},  // none
    };
    for (const Case& c : cases) EXPECT_EQ(translatedPattern(c.source, c.kind), c.used) << c.source;
}

TEST_F(TranslatedPatternTest, PrintfPatternsAreFilledWithFormattedTexts) {
    EXPECT_EQ(fillTranslatedPrintf("Pausas RR > %.1f seg.", {"1,5"}), "RR pauses > 1,5 s");
    EXPECT_EQ(fillTranslatedPrintf("  (%d eventos)", {"3"}), "  (3 eventos)");
    // A conversion without a value becomes empty, so the second %i vanishes, while %% gives one
    // percent sign.
    EXPECT_EQ(fillTranslatedPrintf("%i%% de %i", {"5"}), "5% de ");
}

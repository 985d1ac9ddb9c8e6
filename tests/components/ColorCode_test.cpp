/*
 * Checks how colour entries are stored, parsed and looked up, first by plain name and then for
 * beat classes. The class tests follow the order of the lookup: the label's own entry, its basic
 * label, then the name of the type.
 */
#include "components/ColorCode.h"

#include <gtest/gtest.h>

#include "tests/support/BeatSequence.h"

TEST(ColorCodeEntries, NamesIgnoreCaseAndMinusOneRemoves) {
    ColorCode code{{"Signal", 5}};
    EXPECT_EQ(code.find("SIGNAL"), 5);
    code.setColor("signal", 7);
    // Still one entry: the other spelling replaced the colour instead of adding a second name.
    EXPECT_EQ(code.entries().size(), 1u);
    EXPECT_EQ(code.find("Signal"), 7);
    code.setColor("Signal", -1);
    EXPECT_FALSE(code.find("Signal"));
}

TEST(ColorCodeEntries, ValuesThatAreNoNumberGiveTheFallback) {
    ColorCode code;
    code.setText("Grid", "abc");
    // Blanks around a number are ignored, whereas "abc" is no number and leaves the caller's
    // fallback in force.
    code.setText("Background", " 255 ");
    EXPECT_EQ(code.colorOr("Grid", 0xC0C0C0), 0xC0C0C0);
    EXPECT_EQ(code.colorOr("Background", 0), 255);
    EXPECT_EQ(code.colorOr("Missing", 42), 42);
}

TEST(ColorCodeClasses, SubtypesTakeTheirTypeAndLabelsFallBackToTheBasicType) {
    BeatSequence seq;
    seq.add("N V");
    TBeatClass* normal = seq.classOf('N');
    TBeatClass* ventricular = seq.classOf('V');
    seq.classification().addSubtypeLabel(TBeatClassification::VENTRICULAR, "x");
    ventricular->setLabel(TBeatClassification::VENTRICULAR, "x");  // label "V/x"
    ColorCode code{{"Normal", 0x11}, {"Ventricular", 0x800080}, {"V", 0x22}};
    // "V/x" takes the entry of "V"; "N" has none and takes its type's "Normal".
    EXPECT_EQ(code.classColor(*ventricular), 0x22);
    EXPECT_EQ(code.classColor(*normal), 0x11);
    // With "V" gone the same class moves on to its type's entry, "Ventricular".
    code.setColor("V", -1);
    EXPECT_EQ(code.classColor(*ventricular), 0x800080);
    ColorCode empty;
    // With neither a label nor a type entry the result is empty, so no colour is made up.
    EXPECT_FALSE(empty.classColor(*normal));
}

TEST(ColorCodeClasses, EveryBasicTypeHasItsColourGroupEntry) {
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::NORMAL), "Normal");
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::VENTRICULAR), "Ventricular");
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::FUSION), "Fusion");
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::SUPRAVENTRICULAR),
              "Supra ventricular");
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::PACED), "Marcapasos");
    EXPECT_EQ(ColorCode::basicTypeEntry(TBeatClassification::INDETERMINATE), "Indeterminado");
    // A number that stands for no basic type gives an empty name.
    EXPECT_EQ(ColorCode::basicTypeEntry(6), "");
}

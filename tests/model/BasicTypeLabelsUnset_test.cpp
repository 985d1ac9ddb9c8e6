// The basic type labels are process-wide and set once, so their unset state is
// tested in a program of its own that never sets them before.
#include <gtest/gtest.h>

#include "model/TBeatClassification.h"
#include "platform/Errors.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"

namespace {

const char* const kUnset =
    "TBeatClassification::getBasicTypeLabel : la etiqueta de tipo especificada no fue asignada";

}  // namespace

TEST(BasicTypeLabelsUnset, NothingWorksBeforeStartUpThenEverything) {
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(6), "");
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(-1), "");
    try {
        TBeatClassification::getBasicTypeLabel(2);
        ADD_FAILURE() << "no error";
    } catch (const EHolterError& e) {
        EXPECT_STREQ(e.what(), kUnset);
    }

    MemoryBeatList list;
    try {
        MemoryBeatClassification classification(nullptr, &list);
        ADD_FAILURE() << "no error";
    } catch (const EHolterError& e) {
        EXPECT_STREQ(e.what(), kUnset);
    }

    // With one label set, a classification still needs the other five.
    TBeatClassification::setBasicTypeLabel(0, "Normal");
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(0), "Normal");
    EXPECT_THROW(MemoryBeatClassification(nullptr, &list), EHolterError);

    const char* rest[] = {"Ventricular", "Fusión", "Supraventricular", "Marcapasos",
                          "Indeterminado"};
    for (int type = 1; type < 6; ++type)
        TBeatClassification::setBasicTypeLabel(type, rest[type - 1]);
    MemoryBeatClassification classification(nullptr, &list);
    EXPECT_EQ(classification.getLabel(2), "Fusión");
    EXPECT_EQ(classification.getLabelType("fusión/x"), 2);
}

// Inputs that fuzzing found faults with, kept so the faults stay fixed.
#include <gtest/gtest.h>

#include "storage/TColorTable.h"
#include "tests/support/TempFolder.h"

// An entry named "Supra ventric=ular" split into the entry "Supra ventric"
// with the value "ular": the table changed on every save and load.
TEST(ColorTableRegression, EntryNamesWithAnEqualsSignAreLeftOut) {
    TempFolder folder;
    const std::string path = folder.file("COLORS");
    const std::string text =
        R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"
        R"(<ecgColorTable version="1"><colorGroup name="g" selected="0">)"
        R"(<colorClass name="Normal" value="0"/>)"
        R"(<colorClass name="Supra ventric=ular" value="16711680"/>)"
        R"(<colorClass name="Fusion" value="127"/></colorGroup></ecgColorTable>)";
    writeFileBytes(path, {text.begin(), text.end()});
    TColorTable table(path);
    table.load();
    const EcgColorData* group = table.find("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->colorClass.value("Normal"), "0");
    EXPECT_EQ(group->colorClass.value("Fusion"), "127");
    EXPECT_EQ(group->colorClass.indexOfName("Supra ventric"), -1);
    table.save();
    const auto first = readFileBytes(path);
    TColorTable again(path);
    again.load();
    again.save();
    EXPECT_EQ(readFileBytes(path), first);
}

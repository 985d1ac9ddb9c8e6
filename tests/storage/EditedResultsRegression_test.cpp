// Inputs that fuzzing found faults with, kept so the faults stay fixed.
#include <gtest/gtest.h>

#include <cmath>

#include "storage/TXmlFileHolterEditedResults.h"
#include "tests/support/TempFolder.h"

// "1e407" overflows to infinity when read; the save wrote "inf", which read
// back as 0, so the value changed on every later load.
TEST(EditedResultsRegression, ValuesThatAreNoFiniteNumberReadBackAsSaved) {
    TempFolder folder;
    const std::string path = folder.file("00000001.results");
    const std::string document =
        R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"
        "<holterEditedResults><value name=\"big\">1e407</value>"
        "<value name=\"small\">-1e407</value><value name=\"nan\">nan</value>"
        "</holterEditedResults>";
    writeFileBytes(path, {document.begin(), document.end()});
    TXmlFileHolterEditedResults(path, false).save();
    const std::vector<unsigned char> first = readFileBytes(path);
    TXmlFileHolterEditedResults reread(path, false);
    EXPECT_EQ(reread.getValue("big"), HUGE_VAL);
    EXPECT_EQ(reread.getValue("small"), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(reread.getValue("nan")));
    reread.save();
    EXPECT_EQ(readFileBytes(path), first);
}

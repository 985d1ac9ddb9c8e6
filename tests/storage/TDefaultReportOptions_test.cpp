/*
 * Checks the stored defaults for report options: reading and changing them, when they reach the
 * file, and how they are applied to a new report. Changes stay in memory until save() or the
 * destructor, so several tests use an inner scope to end one object before they inspect the file
 * or open the next.
 */
#include "storage/TDefaultReportOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "storage/TXmlFileHolterReportData.h"
#include "tests/support/TempFolder.h"

namespace {

class DefaultReportOptionsTest : public testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "DefaultReportOptions"; }
    TempFolder folder;
};

TEST_F(DefaultReportOptionsTest, SetGetAndBuiltInDefaults) {
    TDefaultReportOptions options(file());
    // Constructing the object is enough to create a missing file.
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(options.get("printSummaryTable"), "true");
    EXPECT_EQ(options.get("fullDisclosureMinutesPerPage"), "20");
    // An unknown option gives an empty string, not an error.
    EXPECT_EQ(options.get("noSuchOption"), "");
    options.set("printSummaryTable", "false");
    EXPECT_EQ(options.get("printSummaryTable"), "false");
}

TEST_F(DefaultReportOptionsTest, TheFileChangesOnlyWhenTheDatabaseEnds) {
    std::string written;
    {
        TDefaultReportOptions options(file());
        written = readWholeFile(file());
        options.set("printQTGraphic", "false");
        // set() alone must leave the file untouched; the write comes when options is destroyed at
        // the closing brace.
        EXPECT_EQ(readWholeFile(file()), written);
    }
    EXPECT_NE(readWholeFile(file()), written);
    TDefaultReportOptions again(file());
    EXPECT_EQ(again.get("printQTGraphic"), "false");
}

TEST_F(DefaultReportOptionsTest, NewReportsTakeTheTwentyFourCarriedOptionsOnly) {
    TDefaultReportOptions options(file());
    options.set("fullDisclosureStartTime", "10:00");
    options.set("printPRGraphic", "false");
    options.set("rhythmIndex", "3");
    TXmlFileHolterReportData report(folder.path() / "00000001.report", true);
    options.applyTo(report);

    TXmlFileHolterReportData stored(folder.path() / "00000001.report", false);
    for (std::string_view key : reportOptionKeys)
        EXPECT_EQ(stored.getOption(std::string(key)), options.get(std::string(key))) << key;
    EXPECT_EQ(stored.getOption("fullDisclosureStartTime"), "10:00");
    // rhythmIndex is not a carried option, so the "3" set above is ignored and the report keeps
    // its own default.
    EXPECT_EQ(stored.getOption("rhythmIndex"), stored.getDefaultOption("rhythmIndex"));
}

TEST_F(DefaultReportOptionsTest, ResetAndDamagedFilesGoBackToTheBuiltInDefaults) {
    {
        TDefaultReportOptions options(file());
        options.set("printBPMGraphic", "false");
        options.save();
        // The reset must win over the "false" that was just saved.
        options.reset();
        EXPECT_EQ(options.get("printBPMGraphic"), "true");
    }
    // The first object has to be gone by now, or its destructor would write over these damaged
    // bytes.
    std::ofstream(file(), std::ios::binary) << "<holterReport><option";
    TDefaultReportOptions options(file());
    EXPECT_EQ(options.get("printBPMGraphic"), "true");
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        kept += entry.path().filename().string().rfind("DefaultReportOptions.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/shell/TMainActions.h"

// The command table is indexed by command: each command has its row, at its
// own place, and a name no other command has.
TEST(MainActionTable, EveryCommandHasItsRowInOrderAndANameOfItsOwn) {
    const auto rows = TMainActions::actions();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(MainAction::Count));
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto command = static_cast<MainAction>(i);
        EXPECT_EQ(rows[i].action, command) << rows[i].name;
        EXPECT_EQ(&TMainActions::row(command), &rows[i]);
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
    }
}

// The names the commands are known by outside the code, in command order.
TEST(MainActionTable, CommandsKeepTheNamesTheyAreKnownByOutside) {
    const std::string names =
        "FileNew FileOpen FileClose FileSaveReport FileExit HelpAbout ShowGraphics "
        "ShowClassification ShowECG ShowTables ShowEvents ShowCompressedECG ShowReport "
        "ShowData ConfigInstitutionData ShowConclusion StudyUpdateResults StudyData "
        "ConfigECGGain StudyReprocess ConfigRecordingSource UtilClearRecorder "
        "ShowArrhythmia ActionNextView ActionPreviousView ActionShowToolbar "
        "ConfigColorCode HelpContents HelpIndex FileImportLegacy ShowHRV FileImport "
        "ConfigAnalysis FilePrintReport ConfigAutoUpdateResults ShowQT "
        "UtilDumpRecorderEvents ShowPR ShowAverage StudyRecalcST ConfigECGLeads "
        "FileOrganizer ConfigFilter ConfigLanguage FileCopyAndLoad";
    std::string kept;
    for (const TCommandRow& row : TMainActions::actions())
        kept += (kept.empty() ? "" : " ") + std::string(row.name);
    EXPECT_EQ(kept, names);
}

// Every command shows once on the menus, and once on the toolbar where its
// row gives it a place there (a view command's place comes from the view
// table: a view placed there that is neither a panel nor in the ring shows
// nowhere, and fails here).
TEST(MainActionTable, EveryCommandIsOnTheMenusOnceAndOnTheToolbarWhereItsRowSays) {
    std::map<MainAction, int> onMenus;
    std::map<MainAction, int> onToolbar;
    for (const TMainActions::Menu& menu : TMainActions::menus())
        for (const TLayoutEntry& entry : menu.entries)
            if (entry.kind == TLayoutEntry::Kind::Command) ++onMenus[*entry.action];
    for (const TLayoutEntry& entry : TMainActions::toolbar())
        if (entry.kind == TLayoutEntry::Kind::Command) ++onToolbar[*entry.action];
    for (const TCommandRow& row : TMainActions::actions()) {
        EXPECT_EQ(onMenus[row.action], 1) << row.name;
        EXPECT_EQ(onToolbar[row.action], row.toolbar.kind == TCommandPlace::Kind::None ? 0 : 1)
            << row.name;
    }
}

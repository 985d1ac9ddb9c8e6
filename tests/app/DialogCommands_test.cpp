/*
 * Triggers the main window's menu actions and checks which dialog each one opens, with dialogs and
 * message boxes answered by scripts, so nobody has to click. The fixture builds a window over a
 * temporary database and plugs the dialog commands into it; the tests then read what the scripted
 * runner and prompt recorded.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "app/shell/TDialogCommands.h"
#include "app/shell/TMainActions.h"
#include "app/shell/TMainForm.h"
#include "support/AppFixtures.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"

namespace {

class DialogCommandsTest : public ::testing::Test {
protected:
    DialogCommandsTest() {
        // Taken before the move below, after which data.db can no longer be dereferenced; the
        // object itself lives on with the window.
        TRawFileHolterDatabase& database = *data.db;
        window = std::make_unique<TMainForm>(std::move(data.db), run);
        TDialogCommands::plugInto(*window, database);
    }

    TempDatabase data;
    ScriptedRun run;
    // Declared last so that it is destroyed first, while run and data still exist.
    std::unique_ptr<TMainForm> window;
};

TEST_F(DialogCommandsTest, EachCommandShowsItsDialog) {
    const std::vector<std::pair<MainAction, std::string>> commands = {
        {MainAction::FileOrganizer, "TFormStudyOrganizer"},
        {MainAction::ConfigAnalysis, "TFormAnalysisConfig"},
        {MainAction::ConfigFilter, "TFormFilterConfig"},
        {MainAction::ConfigLanguage, "TFormLanguageConfig"},
        {MainAction::ConfigInstitutionData, "TFormInstitutionDataConfig"},
        {MainAction::ConfigColorCode, "TFormColorCodeConfig"},
        {MainAction::ConfigRecordingSource, "TFormSourceConfig"},
        {MainAction::UtilClearRecorder, "TFormClearRecorder"},
    };
    for (const auto& [command, dialog] : commands) {
        ScriptedUserPrompt prompt;
        // New for each command, so that shown() lists this command's dialogs alone.
        ScriptedModalRunner modals;
        modals.scriptByName(dialog, [](QDialog&) { return platform::ModalResult::Cancel; });
        window->action(command)->setEnabled(true);
        window->action(command)->trigger();
        EXPECT_EQ(modals.shown(), std::vector<std::string>{dialog}) << dialog;
        EXPECT_TRUE(prompt.texts().empty()) << dialog;
    }
}

TEST_F(DialogCommandsTest, StudyCommandsWithoutAStudyWindowShowNothing) {
    for (MainAction command : {MainAction::StudyData, MainAction::UtilDumpRecorderEvents}) {
        ScriptedUserPrompt prompt;
        ScriptedModalRunner modals;
        // Enabled by hand because Qt can ignore trigger() on a disabled action, and an empty
        // result would then prove nothing.
        window->action(command)->setEnabled(true);
        window->action(command)->trigger();
        EXPECT_TRUE(modals.shown().empty()) << TMainActions::row(command).name;
        EXPECT_TRUE(prompt.texts().empty()) << TMainActions::row(command).name;
    }
}

}  // namespace

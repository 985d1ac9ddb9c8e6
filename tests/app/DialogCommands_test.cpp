#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "app/TDialogCommands.h"
#include "app/TMainForm.h"
#include "support/AppFixtures.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"

namespace {

class DialogCommandsTest : public ::testing::Test {
protected:
    DialogCommandsTest() {
        TRawFileHolterDatabase& database = *data.db;
        window = std::make_unique<TMainForm>(std::move(data.db), run);
        TDialogCommands::plugInto(*window, database);
    }

    TempDatabase data;
    ScriptedRun run;
    std::unique_ptr<TMainForm> window;
};

TEST_F(DialogCommandsTest, EachCommandShowsItsDialog) {
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"FileOrganizer", "TFormStudyOrganizer"},
        {"ConfigAnalysis", "TFormAnalysisConfig"},
        {"ConfigFilter", "TFormFilterConfig"},
        {"ConfigLanguage", "TFormLanguageConfig"},
        {"ConfigInstitutionData", "TFormInstitutionDataConfig"},
        {"ConfigColorCode", "TFormColorCodeConfig"},
        {"ConfigRecordingSource", "TFormSourceConfig"},
        {"UtilClearRecorder", "TFormClearRecorder"},
    };
    for (const auto& [command, dialog] : commands) {
        ScriptedUserPrompt prompt;
        ScriptedModalRunner modals;
        modals.scriptByName(dialog, [](QDialog&) { return 2; });
        window->action(command)->setEnabled(true);
        window->action(command)->trigger();
        EXPECT_EQ(modals.shown(), std::vector<std::string>{dialog}) << command;
        EXPECT_TRUE(prompt.texts().empty()) << command;
    }
}

TEST_F(DialogCommandsTest, StudyCommandsWithoutAStudyWindowShowNothing) {
    for (const char* command : {"StudyData", "UtilDumpRecorderEvents"}) {
        ScriptedUserPrompt prompt;
        ScriptedModalRunner modals;
        window->action(command)->setEnabled(true);
        window->action(command)->trigger();
        EXPECT_TRUE(modals.shown().empty()) << command;
        EXPECT_TRUE(prompt.texts().empty()) << command;
    }
}

}  // namespace

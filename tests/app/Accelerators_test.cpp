// Every menu and the start page give each accelerator once, in every
// language the program has a catalogue for.
#include "app/support/Accelerators.h"

#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QMenuBar>

#include "app/shell/TFrameHome.h"
#include "app/shell/TMainForm.h"
#include "app/support/AppFixtures.h"
#include "platform/text/Translation.h"

namespace {

class MainWindowAccelerators : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { platform::setLanguage(GetParam()); }
    void TearDown() override { platform::setLanguage(""); }

    TempFolder temp;
    ScopedEnv config{"RERIDAVO_CONFIG_DIR", temp.path().string()};
    ScriptedRun run;
};

TEST_P(MainWindowAccelerators, EachMenuGivesEveryKeyOnce) {
    TMainForm window(std::make_unique<ListedDatabase>(), run);
    EXPECT_EQ(accelerators::menuClashes(*window.menuBar()), std::vector<std::string>{});
}

// The start page's buttons and the menu bar's titles share the window's Alt keys.
TEST_P(MainWindowAccelerators, TheStartPageTakesNoKeyOfTheMenuBar) {
    TMainForm window(std::make_unique<ListedDatabase>(), run);
    std::vector<QString> captions;
    for (const QAction* menu : window.menuBar()->actions()) captions.push_back(menu->text());
    const auto* home = window.findChild<TFrameHome*>();
    ASSERT_NE(home, nullptr);
    for (int i = 0; i < 4; ++i) captions.push_back(home->button(i)->text());
    EXPECT_EQ(accelerators::clashes(captions), std::vector<std::string>{});
    EXPECT_FALSE(home->button(0)->text().remove('&').isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowAccelerators,
                         ::testing::Values("es", "en", "it", "pt"));

TEST(AcceleratorKeys, TheLetterAfterTheAmpersandCounts) {
    EXPECT_EQ(accelerators::clashes({"&Study", "Salir", "&Settings", "&View"}),
              std::vector<std::string>{"s: &Study / &Settings"});
}

}  // namespace

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shell/TMainActions.h"

// The command table is indexed by command: each command has its row, at its
// own place, and a name no other command has.
TEST(MainActionTable, EveryCommandHasItsRowInOrderAndANameOfItsOwn) {
    const auto& specs = TMainActions::actions();
    ASSERT_EQ(specs.size(), static_cast<std::size_t>(MainAction::FileCopyAndLoad) + 1);
    std::set<std::string> names;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const auto command = static_cast<MainAction>(i);
        EXPECT_EQ(specs[i].action, command) << specs[i].name;
        EXPECT_EQ(&TMainActions::spec(command), &specs[i]);
        EXPECT_TRUE(names.insert(specs[i].name).second) << specs[i].name;
    }
}

TEST(MainActionTable, CommandsKeepTheNamesTheyAreKnownByOutside) {
    const struct {
        MainAction command;
        std::string name;
    } cases[] = {{MainAction::FileNew, "FileNew"},
                 {MainAction::ShowECG, "ShowECG"},
                 {MainAction::ConfigAutoUpdateResults, "ConfigAutoUpdateResults"},
                 {MainAction::FileCopyAndLoad, "FileCopyAndLoad"}};
    for (const auto& c : cases) EXPECT_EQ(TMainActions::spec(c.command).name, c.name);
}

#include "platform/hold/DatabaseFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Translation.h"
#include "platform/hold/HoldTalk.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseFolder;

// The user's data folder and the settings in a folder of the test's own.
class DatabaseFolderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setLanguage(""); }

    // A talk that answers every question `yes` and keeps what it was asked.
    platform::HoldTalk talk(bool yes) {
        platform::HoldTalk talk;
        talk.confirm = [this, yes](const std::string& question) {
            asked.push_back(question);
            return yes;
        };
        talk.tell = [this](const std::string& refusal) { told.push_back(refusal); };
        return talk;
    }
    void used(const fs::path& folder) { DatabaseFolder(folder).rememberHeld(); }

    TempFolder temp;
    const ScopedEnv config{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    const ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "home-data").string()};
    std::vector<std::string> asked;
    std::vector<std::string> told;
};

// A missing folder is made the first time it is used, without a word; one
// used before only when the user asks for a new, empty database there. Its
// parents are made only for the default folder under the user's data folder.
TEST_F(DatabaseFolderTest, AMissingFolderIsMadeOnlyWhenNeverUsedOrWhenTheUserSaysSo) {
    const struct {
        const char* name;
        bool defaultFolder;
        bool parentThere;
        bool usedBefore;
        bool yes;
        bool made;      // the folder exists afterwards
        bool fails;     // ENOENT from mkdir: the parent is missing
        bool question;  // the user was asked
    } cases[] = {
        {"default, never used", true, false, false, false, true, false, false},
        {"default, used, No", true, false, true, false, false, false, true},
        {"default, used, Yes", true, false, true, true, true, false, true},
        {"named, never used", false, true, false, false, true, false, false},
        {"named, used, No", false, true, true, false, false, false, true},
        {"named, used, Yes", false, true, true, true, true, false, true},
        {"named on an absent drive, never used", false, false, false, false, false, true, false},
        {"named on an absent drive, used, Yes", false, false, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp.path() / "home-data");
        fs::remove_all(temp.path() / "drive");
        fs::remove_all(temp.path() / "config");
        if (c.parentThere) fs::create_directories(temp.path() / "drive");
        const fs::path folder =
            c.defaultFolder ? platform::defaultDatabaseFolder() : temp.path() / "drive" / "db";
        if (c.usedBefore) used(folder);
        asked.clear();
        try {
            EXPECT_EQ(DatabaseFolder(folder).readyToHold(talk(c.yes)), c.made);
            EXPECT_FALSE(c.fails);
        } catch (const ESystemCallError& error) {
            EXPECT_TRUE(c.fails) << error.what();
            EXPECT_EQ(error.error(), ENOENT);
            EXPECT_EQ(std::string(error.what()).find(folder.string()), 0u) << error.what();
        }
        EXPECT_EQ(fs::is_directory(folder), c.made);
        EXPECT_EQ(fs::exists(temp.path() / "drive"), c.parentThere) << "never a parent";
        ASSERT_EQ(asked.size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_NE(asked[0].find(DatabaseFolder::missingText(folder)), std::string::npos);
            EXPECT_NE(asked[0].find("nueva y vacía"), std::string::npos) << asked[0];
        }
    }
}

// A folder that is there is the hold's to judge, whatever it is: nothing is
// asked and nothing is made, also for a used one.
TEST_F(DatabaseFolderTest, AFolderThatIsThereIsNeverAskedAbout) {
    const fs::path folder = temp.path() / "db";
    fs::create_directories(folder);
    used(folder);
    writeWholeFile(temp.path() / "file", "not a folder");
    used(temp.path() / "file");
    for (const fs::path& path : {folder, temp.path() / "file"})
        EXPECT_TRUE(DatabaseFolder(path).readyToHold(talk(false))) << path;
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "file"));
}

// The settings remember each folder once, in one form whatever way it was
// written, and tell folders apart by letter case.
TEST_F(DatabaseFolderTest, TheSettingsRememberEveryFolderHeldOnce) {
    const fs::path first = temp.path() / "Drive" / "db";
    EXPECT_FALSE(DatabaseFolder(first).usedBefore());
    used(first);
    used(first.string() + "/");
    used(temp.path() / "Drive" / "." / "db");
    used(temp.path() / "other");
    EXPECT_TRUE(DatabaseFolder(first.string() + "//").usedBefore());
    EXPECT_TRUE(DatabaseFolder(temp.path() / "x" / ".." / "other").usedBefore());
    EXPECT_FALSE(DatabaseFolder(temp.path() / "drive" / "db").usedBefore());
    const platform::IniFile settings(platform::iniPathForKey(DatabaseFolder::kRegistryKey));
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder1"), first.string());
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder2"),
              (temp.path() / "other").string());
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder3"), "");
    EXPECT_EQ(settings.path(), temp.path() / "config" / "Ravudu" / "Reridavo Zuvoru 3.ini");
}

// Through the one function that takes the hold: the folder is remembered
// once held; missing later, it is asked about, and No (the tools' answer)
// makes nothing and holds nothing, while Yes makes a new database there.
TEST_F(DatabaseFolderTest, TheHoldRemembersItsFolderAndAsksWhenItIsGone) {
    const fs::path folder = temp.path() / "db";
    EXPECT_NE(platform::takeDatabaseHold(folder, talk(false)), nullptr) << "made: never used";
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(DatabaseFolder(folder).usedBefore());
    fs::remove_all(folder);
    EXPECT_EQ(platform::takeDatabaseHold(folder, talk(false)), nullptr);
    EXPECT_EQ(platform::takeDatabaseHold(folder, platform::HoldTalk::onStandardError()), nullptr);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(told.empty()) << "asked, not refused";
    EXPECT_NE(platform::takeDatabaseHold(folder, talk(true)), nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace

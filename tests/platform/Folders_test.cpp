/*
 * Checks where the program's data and settings folders resolve to, and how the helpers that
 * create, find, list and match files behave at their edges. The path tests steer the resolution
 * purely through environment variables, each held by a scoped object, so the order and nesting of
 * those objects decide which source wins at each expectation. The file tests each work in a
 * temporary folder of their own and build it up step by step, so a later expectation relies on the
 * entries made before it.
 */
#include "platform/files/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using namespace platform;

TEST(Folders, DatabaseFolderFromEnvironment) {
    const ScopedEnv data("RERIDAVO_DATA_DIR", std::string("/tmp/db"));
    EXPECT_EQ(databaseFolder(), "/tmp/db");
    // The default ignores the override that is still set here; only databaseFolder() follows it.
    EXPECT_EQ(defaultDatabaseFolder(), commonAppDataFolder() / "Ravudu/ReridavoZuvoru");
}

TEST(Folders, DefaultsFollowXdgAndHome) {
    const ScopedEnv data("RERIDAVO_DATA_DIR", std::nullopt);
    const ScopedEnv config("RERIDAVO_CONFIG_DIR", std::string());
    const ScopedEnv home("HOME", std::string("/home/u"));
    {
        // With both XDG variables unset, the paths come from HOME. The block ends these two before
        // the outer pair sets the same variables.
        const ScopedEnv xdgData("XDG_DATA_HOME", std::nullopt);
        const ScopedEnv xdgConfig("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(commonAppDataFolder(), "/home/u/.local/share");
        EXPECT_EQ(databaseFolder(), "/home/u/.local/share/Ravudu/ReridavoZuvoru");
        EXPECT_EQ(configFolder(), "/home/u/.config");
    }
    const ScopedEnv xdgData("XDG_DATA_HOME", std::string("/x/data"));
    const ScopedEnv xdgConfig("XDG_CONFIG_HOME", std::string("/x/config"));
    EXPECT_EQ(databaseFolder(), "/x/data/Ravudu/ReridavoZuvoru");
    EXPECT_EQ(configFolder(), "/x/config");
    // XDG_CONFIG_HOME is still set, so this shows that the program's own variable comes first.
    const ScopedEnv override("RERIDAVO_CONFIG_DIR", std::string("/t/cfg"));
    EXPECT_EQ(configFolder(), "/t/cfg");
}

TEST(Folders, FileHelpers) {
    TempFolder dir;
    EXPECT_FALSE(createFolder(dir / "a" / "b")) << "never its parents";
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_TRUE(createFolder(dir / "a"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(createFolder(dir / "a"));
    EXPECT_FALSE(fileExists(dir / "a"));
    writeWholeFile(dir / "f", "x");
    EXPECT_TRUE(fileExists(dir / "f"));
    EXPECT_FALSE(createFolder(dir / "f" / "sub"));
    EXPECT_TRUE(deleteFile(dir / "f"));
    EXPECT_FALSE(fileExists(dir / "f"));
    // Deleting a file that is already gone also succeeds, so callers need not check first.
    EXPECT_TRUE(deleteFile(dir / "f"));
}

TEST(Folders, FindsFileIgnoringLetterCase) {
    TempFolder dir;
    EXPECT_EQ(findFileIgnoringCase(dir / "missing", "A.DAT"), std::nullopt);
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "A.DAT"), std::nullopt);
    // A folder does not count as a find, even when its name matches.
    createFolder(dir / "a.dat");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "A.DAT"), std::nullopt);
    writeWholeFile(dir / "b.Dat", "");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "B.DAT"), dir / "b.Dat");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "B.DA"), std::nullopt);
    // Needs a case-sensitive file system: "b.Dat" and "B.DAT" now exist side by side, and the
    // exact spelling wins.
    writeWholeFile(dir / "B.DAT", "");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "B.DAT"), dir / "B.DAT");
}

TEST(Folders, ListsRegularFilesByMaskSorted) {
    TempFolder dir;
    for (const char* name :
         {"00000002.study", "00000001.study", "00000001.ecg", "X.STUDY", "study", ".study"})
        writeWholeFile(dir / name, "");
    createFolder(dir / "00000003.study");
    // "X.STUDY" is left out because masks, unlike the search above, respect letter case. ".study"
    // comes first since '.' sorts before '0'.
    EXPECT_EQ(listFiles(dir.path(), "*.study"),
              (std::vector<std::string>{".study", "00000001.study", "00000002.study"}));
    EXPECT_EQ(listFiles(dir.path(), "0000000?.*"),
              (std::vector<std::string>{"00000001.ecg", "00000001.study", "00000002.study"}));
    EXPECT_TRUE(listFiles(dir / "missing", "*").empty());
}

// Folders, links and pipes are listed beside files, by the same mask.
TEST(Folders, ListsEntriesOfEveryKindByMaskSorted) {
    TempFolder dir;
    writeWholeFile(dir / "T.damaged-1", "");
    createFolder(dir / "T.damaged-3");
    // The link leads to a device, so listFiles leaves it out below. It is made after "-3" so that
    // creation order differs from the sorted one.
    std::filesystem::create_symlink("/dev/null", dir / "T.damaged-2");
    ASSERT_EQ(::mkfifo((dir / "T.damaged-4").c_str(), 0600), 0);
    writeWholeFile(dir / "T", "");
    EXPECT_EQ(
        listEntries(dir.path(), "*.damaged-*"),
        (std::vector<std::string>{"T.damaged-1", "T.damaged-2", "T.damaged-3", "T.damaged-4"}));
    EXPECT_EQ(listFiles(dir.path(), "*.damaged-*"), std::vector<std::string>{"T.damaged-1"});
    EXPECT_TRUE(listEntries(dir / "missing", "*").empty());
}

TEST(Folders, MaskMatching) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    // "abcbc" against "a*bc" needs the star to grow: stopping at the first "bc" leaves "bc" over,
    // so it must take "bc" and let the last two letters match. A '?' takes exactly one character,
    // so "ab" fails "a?b".
    const Case cases[] = {{"a.study", "*.study", true},
                          {"a.studyx", "*.study", false},
                          {"", "*", true},
                          {"abc", "a*c", true},
                          {"abcbc", "a*bc", true},
                          {"ab", "a?b", false},
                          {"a.b.c", "*.*", true},
                          {"abc", "", false},
                          {"x", "**x*", true}};
    for (const Case& c : cases)
        EXPECT_EQ(matchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

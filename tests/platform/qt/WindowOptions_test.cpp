/*
 * Checks how WindowOptions keeps its values in an ini file, using a temporary folder named by an
 * environment variable, so the user's own settings stay untouched.
 */
#include "platform/qt/windows/WindowOptions.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

class WindowOptionsFile : public ::testing::Test {
protected:
    TempFolder folder;
    // Initialised from folder.path(), so folder must be declared before it.
    ScopedEnv config{"RERIDAVO_CONFIG_DIR", folder.path().string()};
    std::filesystem::path file() const {
        std::filesystem::create_directories(folder / "Ravudu");
        return folder / "Ravudu/Reridavo Zuvoru 3.ini";
    }
};

}  // namespace

TEST_F(WindowOptionsFile, MissingValuesGiveDefaultsAndWritesLandInTheProgramsKey) {
    platform::WindowOptions options;
    // Asking twice with opposite defaults shows the answer comes from the default, not from a
    // stored value.
    EXPECT_TRUE(options.readBool("MainForm", "ShowToolbar", true));
    EXPECT_FALSE(options.readBool("MainForm", "ShowToolbar", false));
    options.writeBool("MainForm", "ShowToolbar", false);
    options.writeString("LastLocation", "Import", "/home/ana/estudios");
    // A new object must see the value, so the write has already left the first one.
    EXPECT_FALSE(platform::WindowOptions().readBool("MainForm", "ShowToolbar", true));
    EXPECT_EQ(options.readString("LastLocation", "Import"), "/home/ana/estudios");
    EXPECT_EQ(readWholeFile(file()),
              "[MainForm]\nShowToolbar=0\n\n[LastLocation]\nImport=/home/ana/estudios\n");
}

TEST_F(WindowOptionsFile, BooleansReadAsTheRegistryReadsThem) {
    const struct {
        const char* stored;
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {"-1", true}, {"7", true}, {"si", true}, {"", true}};
    // With true as default, only "0" gives false; "si" and the empty value are no numbers and fall
    // back to the default.
    for (const auto& c : cases) {
        writeWholeFile(file(), std::string("[MainForm]\nAutoUpdateResults=") + c.stored + "\n");
        EXPECT_EQ(platform::WindowOptions().readBool("MainForm", "AutoUpdateResults", true),
                  c.expected)
            << c.stored;
    }
    writeWholeFile(file(), "[MainForm]\nAutoUpdateResults=yes\n");
    EXPECT_FALSE(platform::WindowOptions().readBool("MainForm", "AutoUpdateResults", false));
}

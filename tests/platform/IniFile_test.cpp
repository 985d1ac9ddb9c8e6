/*
 * Exercises platform::IniFile on real files in a temporary folder, and iniPathForKey, which turns
 * a registry-style key into such a file's path. Values go in through writeString and come back
 * through readString, whose third argument is the answer when the entry is absent. Where the
 * layout on disk matters, the raw bytes are compared too, so a change to spacing, line ends or
 * entry order fails here even if values still read back.
 */
#include "platform/files/IniFile.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using namespace platform;

TEST(IniFile, MissingFileGivesDefaults) {
    TempFolder dir;
    const IniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.readString("Config", "filter/noise"), "");
    EXPECT_EQ(ini.readString("Config", "filter/noise", "notch50hz"), "notch50hz");
}

TEST(IniFile, WriteCreatesFoldersFileAndSection) {
    TempFolder dir;
    IniFile ini(dir / "Ravudu" / "Reridavo Zuvoru 3" / "DB.ini");
    ini.writeString("Config", "analysis/ST/depressionLimit", "1.5");
    ini.writeString("MainForm", "ShowToolbar", "1");
    ini.writeString("Config", "filter/noise", "no");
    ini.writeString("Config", "analysis/ST/depressionLimit", "2.0");
    // An entry written again keeps its place: depressionLimit stays first with 2.0 although it was
    // written last. A new entry joins the end of its own section, so noise lands above [MainForm]
    // although that section already existed.
    EXPECT_EQ(readWholeFile(ini.path()),
              "[Config]\nanalysis/ST/depressionLimit=2.0\nfilter/"
              "noise=no\n\n[MainForm]\nShowToolbar=1\n");
    EXPECT_EQ(ini.readString("config", "FILTER/NOISE"),
              "no");  // names ignore case, as registry names do
    EXPECT_EQ(ini.readString("MainForm", "ShowToolbar"), "1");
    EXPECT_EQ(ini.readString("MainForm", "filter/noise", "d"), "d");
}

TEST(IniFile, ValuesAndNamesRoundTripExactly) {
    TempFolder dir;
    IniFile ini(dir / "x.ini");
    // These hold characters the format itself uses. The backslash texts must not be taken for
    // escapes on reading: "\\x41" has to return as four characters, not as "A". The explicit
    // length 8 keeps the bytes after the NUL.
    const std::string texts[] = {"",
                                 " lead and trail ",
                                 "a=b=c",
                                 "line1\nline2\r\n",
                                 "back\\slash\\n",
                                 "[not a section]",
                                 ";not a comment",
                                 "tab\tÑandú €",
                                 std::string("nul\0byte", 8),
                                 "\\x41"};
    for (const std::string& text : texts) {
        ini.writeString("S", "name " + text, text);
        ini.writeString(text, "v", text);
    }
    // Read back after all the writes, so that two names encoded alike would show up as one
    // overwriting the other.
    for (const std::string& text : texts) {
        EXPECT_EQ(ini.readString("S", "name " + text, "default"), text);
        EXPECT_EQ(ini.readString(text, "v", "default"), text);
    }
}

TEST(IniFile, HandEditedFileIsReadAndKept) {
    TempFolder dir;
    writeWholeFile(dir / "h.ini",
                   "; comment\r\n[Config]\r\n  language/application = "
                   "pt\r\npath=C:\\data\\x\r\ngarbage line\r\n");
    IniFile ini(dir / "h.ini");
    // The space after the equals sign belongs to the value, while the spaces around the name do
    // not belong to the name.
    EXPECT_EQ(ini.readString("Config", "language/application"), " pt");
    EXPECT_EQ(ini.readString("Config", "path"), "C:\\data\\x");  // unknown escapes stay as written
    ini.writeString("Config", "language/report", "it");
    // Writing one entry turns CRLF into LF but keeps the comment, the indentation and the line
    // that is no entry.
    EXPECT_EQ(readWholeFile(dir / "h.ini"),
              "; comment\n[Config]\n  language/application = pt\npath=C:\\data\\x\ngarbage line\n"
              "language/report=it\n");
}

TEST(IniFile, MalformedFilesDoNotCrash) {
    TempFolder dir;
    const std::string inputs[] = {"[",
                                  "[Config",
                                  "=",
                                  "[Config]\n=x\n\\",
                                  std::string("\0\xFF\n[\x80]\n\x01=\x02", 10),
                                  "[Config]\nk=\\x4",
                                  "[Config]\nk=\\xZZ"};
    for (const std::string& input : inputs) {
        writeWholeFile(dir / "m.ini", input);
        IniFile ini(dir / "m.ini");
        EXPECT_EQ(ini.readString("Config", "k2", "d"), "d");
        ini.writeString("Config", "k2", "v");
        EXPECT_EQ(ini.readString("Config", "k2"), "v");
    }
    // An escape cut short is read as the characters written.
    writeWholeFile(dir / "m.ini", "[Config]\nk=\\x4");
    EXPECT_EQ(IniFile(dir / "m.ini").readString("Config", "k"), "\\x4");
}

TEST(IniFile, UnwritableFileThrowsHolterError) {
    TempFolder dir;
    // A regular file stands where the folder would have to be created.
    writeWholeFile(dir / "blocker", "");
    IniFile ini(dir / "blocker" / "x.ini");
    EXPECT_THROW(ini.writeString("Config", "k", "v"), EHolterError);
}

TEST(IniFile, RegistryKeysMapBelowTheConfigFolder) {
    TempFolder dir;
    const ScopedEnv config("RERIDAVO_CONFIG_DIR", dir.path().string());
    EXPECT_EQ(iniPathForKey("Software\\Ravudu\\Reridavo Zuvoru 3\\DB"),
              dir.path() / "Ravudu" / "Reridavo Zuvoru 3" / "DB.ini");
    EXPECT_EQ(iniPathForKey("Software\\Ravudu\\Reridavo Zuvoru 3"),
              dir.path() / "Ravudu" / "Reridavo Zuvoru 3.ini");
    // Empty and ".." parts are dropped, so the path stays below the config folder, and a slash
    // inside a part becomes an underscore.
    EXPECT_EQ(iniPathForKey("Ravudu\\..\\..\\etc\\\\a/b"),
              dir.path() / "Ravudu" / "etc" / "a_b.ini");
    EXPECT_EQ(iniPathForKey(""), dir.path() / "default.ini");
}

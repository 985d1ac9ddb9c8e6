#include "platform/HeldFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/DamagedFileAside.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Write {
    const char* name;
    std::function<void(const fs::path& folder)> write;
};

const Write kWrites[] = {
    {"replace a file", [](const fs::path& f) { platform::writeFileAtomically(f / "kept", "new"); }},
    {"new file", [](const fs::path& f) { platform::writeNewFileAtomically(f / "added", "x"); }},
    {"new file kept open",
     [](const fs::path& f) {
         platform::writeNewFileKeptOpen(f / "added", "x", [](int) { return true; });
     }},
    {"folder", [](const fs::path& f) { platform::createFolder(f / "sub" / "deeper"); }},
    {"removal", [](const fs::path& f) { platform::deleteFile(f / "kept"); }},
    {"leftovers", [](const fs::path& f) { platform::removeAbandonedTemporaryFiles(f); }},
    {"settings",
     [](const fs::path& f) { platform::IniFile(f / "s.ini").writeString("a", "b", "c"); }},
    {"set aside", [](const fs::path& f) { platform::moveDamagedFileAside(f / "kept"); }},
};

// A folder held no more, whether still there or gone: every write under it
// is refused before it touches anything, and no folder is made anew.
TEST(HeldFolders, NothingIsWrittenUnderAFolderHeldNoMore) {
    for (const bool gone : {false, true}) {
        for (const Write& row : kWrites) {
            SCOPED_TRACE(std::string(row.name) + (gone ? ", folder gone" : ", folder there"));
            const TempFolder temp;
            const fs::path folder = temp / "database";
            fs::create_directory(folder);
            writeWholeFile(folder / "kept", "old");
            // A leftover of a process that no longer runs.
            writeWholeFile(folder / "kept.tmp-999999999-abcdef", "");
            LosableFolder held(folder);
            held.lose();
            if (gone) fs::remove_all(folder);
            const auto before = folderContents(temp.path());
            EXPECT_THROW(row.write(folder), platform::EFolderNotHeld);
            EXPECT_EQ(folderContents(temp.path()), before);
        }
    }
}

TEST(HeldFolders, TheRefusalNamesTheFolderAndWritesElsewhereGoOn) {
    const TempFolder temp;
    LosableFolder held(temp / "database");
    platform::heldFolders::checkBeforeWriting(temp / "database" / "file");
    EXPECT_TRUE(platform::heldFolders::allHeld());
    held.lose();
    EXPECT_FALSE(platform::heldFolders::allHeld());
    try {
        platform::heldFolders::checkAllHeld();
        ADD_FAILURE() << "no refusal";
    } catch (const platform::EFolderNotHeld& error) {
        EXPECT_EQ(error.folder(), temp / "database");
        EXPECT_NE(std::string(error.what()).find((temp / "database").string()), std::string::npos);
    }
    platform::writeFileAtomically(temp / "beside", "written");
    EXPECT_EQ(readWholeFile(temp / "beside"), "written");
}

}  // namespace

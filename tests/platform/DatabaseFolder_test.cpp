#include "platform/hold/DatabaseFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/files/Folders.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/Translation.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseFolder;

// The files by which a folder holds a database: its tables, or study
// documents alone.
constexpr std::string_view kFolderTables[] = {"STUDIES", "PATIENTS", "*.study"};

// The user's data folder, the settings and the system's drives in a folder
// of the test's own.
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
    void used(const fs::path& folder) { DatabaseFolder(folder, kFolderTables).rememberHeld(); }

    TempFolder temp;
    const ScopedEnv config{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
    const ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "home-data").string()};
    const ScopedEnv system{"RERIDAVO_SYSTEM_ROOT", (temp.path() / "system").string()};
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
            EXPECT_EQ(DatabaseFolder(folder, kFolderTables).readyToHold(talk(c.yes)), c.made);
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

// A folder that holds a database, or anything there but a folder, is the
// hold's to judge: nothing is asked and nothing is made. A folder used
// before that is there without any table (the empty mount point of an
// absent drive, a hold or leftovers only) is asked about as a missing one,
// and No leaves it as it was; one with study documents alone holds a
// database, whose tables are rebuilt from them.
TEST_F(DatabaseFolderTest, AUsedFolderThatHoldsNoDatabaseIsAskedAboutAsAMissingOne) {
    const struct {
        const char* name;
        std::vector<std::string> files;
        bool usedBefore;
        bool yes;
        bool ready;
        bool question;
    } cases[] = {
        {"used, empty, No", {}, true, false, false, true},
        {"used, empty, Yes", {}, true, true, true, true},
        {"used, a hold and leftovers, No",
         {"HOLD", "STUDIES.tmp1", "HOLD.removed.1"},
         true,
         false,
         false,
         true},
        {"used, one table", {"PATIENTS"}, true, false, true, false},
        {"used, study documents only",
         {"00000001.study", "00000001.ecg"},
         true,
         false,
         true,
         false},
        {"used, a study's other files only",
         {"00000001.ecg", "00000001.beats"},
         true,
         false,
         false,
         true},
        {"used, every table", {"STUDIES", "PATIENTS"}, true, false, true, false},
        {"never used, empty", {}, false, false, true, false},
        {"never used, leftovers", {"HOLD"}, false, false, true, false},
    };
    const fs::path folder = temp.path() / "db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(temp.path() / "config");
        fs::create_directories(folder);
        for (const std::string& file : c.files) writeWholeFile(folder / file, "x");
        if (c.usedBefore) used(folder);
        asked.clear();
        EXPECT_EQ(DatabaseFolder(folder, kFolderTables).readyToHold(talk(c.yes)), c.ready);
        EXPECT_EQ(namesIn(folder).size(), c.files.size()) << "nothing made or removed";
        ASSERT_EQ(asked.size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_NE(asked[0].find(DatabaseFolder::withoutDatabaseText(folder)), std::string::npos)
                << asked[0];
            EXPECT_NE(asked[0].find("nueva y vacía"), std::string::npos) << asked[0];
            EXPECT_EQ(asked[0].find("disco propio"), std::string::npos) << "a local folder";
        }
    }
    writeWholeFile(temp.path() / "file", "not a folder");
    used(temp.path() / "file");
    EXPECT_TRUE(DatabaseFolder(temp.path() / "file", kFolderTables).readyToHold(talk(false)));
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "file"));
    EXPECT_TRUE(told.empty());
}

// The system's word on drives, through its files under the test's root: a
// folder never used is made only where its drive is there, and the question
// about a used one says when its drive is not plugged in and a new database
// would be on this computer's own disk instead of the drive. The drive is
// the one the folder was on when last held, else one the system knows of;
// a folder remembered before drives were, or on a drive the system does not
// know, cannot be told from an empty folder. A system whose mounts cannot be
// read tells nothing absent.
TEST_F(DatabaseFolderTest, AFolderIsNeverMadeWhereTheSystemSaysItsDriveIsAbsent) {
    const fs::path base = fs::canonical(temp.path());
    const fs::path root = base / "system";
    const fs::path drive = base / "mnt" / "my drive";  // fstab writes its blank "\\040"
    const fs::path usb = root / "media" / "ana" / "USB";
    const fs::path none;
    for (const fs::path& made : {drive, usb, root / "run" / "media" / "ana", base / "local"})
        fs::create_directories(made);
    const struct {
        const char* name;
        fs::path folder;
        const char* listed;    // fstab's entry for the drive: whole line, "%s" its mount point
        fs::path mounted;      // the drive the mounts name now, if any
        bool mountsReadable;   // the mounts can be read at all
        fs::path mountedThen;  // the drive the mounts named when the folder was last held
        bool recordedDrive;    // the settings remember its drive (not before drives were)
        bool absent;           // never used: refused
        bool absentWhenUsed;   // used: asked about as on a drive not plugged in
    } cases[] = {
        {"listed at the folder, not mounted", drive, "UUID=1 %s exfat noauto,user 0 0", none, true,
         none, true, true, true},
        {"listed at its nearest parent, not mounted", drive / "db" / "sub",
         "UUID=1 %s exfat noauto 0 0", none, true, none, true, true, true},
        {"listed at its parent, not mounted", drive / "db", "/dev/sdb1\t%s\tvfat\tuser", none, true,
         none, true, true, true},
        {"listed at its parent, mounted", drive / "db", "UUID=1 %s exfat noauto 0 0", drive, true,
         drive, true, false, false},
        {"listed only as swap", drive / "db", "/dev/sdb2 %s swap sw 0 0", none, true, none, true,
         false, false},
        {"listed only in a comment", drive / "db", "# UUID=1 %s exfat noauto 0 0", none, true, none,
         true, false, false},
        {"not listed", drive / "db", nullptr, none, true, none, true, false, false},
        {"listed, the mounts unreadable", drive / "db", "UUID=1 %s exfat noauto 0 0", none, false,
         none, true, false, false},
        {"directly in /media", root / "media" / "db", nullptr, none, true, none, true, true, true},
        {"directly in /media/<user>", root / "media" / "ana" / "db", nullptr, none, true, none,
         true, true, true},
        {"directly in /run/media/<user>", root / "run" / "media" / "ana" / "db", nullptr, none,
         true, none, true, true, true},
        {"on a drive gone from /media/<user>", usb / "db", nullptr, none, true, none, true, true,
         true},
        {"on a drive mounted in /media/<user>", usb / "db", nullptr, usb, true, usb, true, false,
         false},
        {"elsewhere", base / "local" / "db", nullptr, none, true, none, true, false, false},
        {"not listed, held on it, unplugged", drive / "db", nullptr, none, true, drive, true, false,
         true},
        {"not listed, held at its mount point, unplugged", drive, nullptr, none, true, drive, true,
         false, true},
        {"not listed, held on it, plugged in", drive / "db", nullptr, drive, true, drive, true,
         false, false},
        {"not listed, held on it, unplugged, the mounts unreadable", drive / "db", nullptr, none,
         false, drive, true, false, false},
        {"not listed, held on it before drives were remembered, unplugged", drive / "db", nullptr,
         none, true, drive, false, false, false},
    };
    const auto escaped = [](std::string path) {
        for (std::size_t at; (at = path.find(' ')) != std::string::npos;)
            path.replace(at, 1, "\\040");
        return path;
    };
    const auto writeMounts = [&](const fs::path& mounted) {
        writeWholeFile(
            root / "proc" / "self" / "mounts",
            "/dev/sda1 / ext4 rw 0 0\n" +
                (mounted.empty() ? std::string()
                                 : "/dev/sdb1 " + escaped(mounted.string()) + " exfat rw 0 0\n"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& files : {root / "etc", root / "proc" / "self"}) {
            fs::remove_all(files);
            fs::create_directories(files);
        }
        fs::remove_all(drive / "db");
        fs::remove_all(root / "media" / "db");
        for (const fs::path& folder :
             {root / "media" / "ana", usb, root / "run" / "media" / "ana", base / "local"})
            fs::remove_all(folder / "db");
        std::string fstab =
            "# <file system> <mount point> <type> <options> <dump> <pass>\n\n"
            "UUID=0 / ext4 errors=remount-ro 0 1\n/swapfile none swap sw 0 0\n";
        if (c.listed) {
            std::string line = c.listed;
            line.replace(line.find("%s"), 2, escaped(drive.string()));
            fstab += "  " + line + "\n";
        }
        writeWholeFile(root / "etc" / "fstab", fstab);
        if (c.mountsReadable) writeMounts(c.mounted);
        const bool existed = fs::exists(c.folder);
        fs::remove_all(temp.path() / "config");
        asked.clear();
        told.clear();
        EXPECT_EQ(DatabaseFolder(c.folder, kFolderTables).readyToHold(talk(false)), !c.absent);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(fs::exists(c.folder), existed || !c.absent) << "made only where it is there";
        ASSERT_EQ(told.size(), c.absent ? 1u : 0u);
        if (c.absent) {
            EXPECT_NE(told[0].find(c.folder.string()), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("no parece estar conectada"), std::string::npos) << told[0];
        }
        if (!existed) fs::remove_all(c.folder);
        // Held when the mounts named its drive, or before drives were remembered.
        writeMounts(c.mountedThen);
        if (c.recordedDrive)
            used(c.folder);
        else
            platform::IniFile(platform::iniPathForKey(DatabaseFolder::kRegistryKey))
                .writeString(DatabaseFolder::kSection, "Folder1", c.folder.string());
        fs::remove(root / "proc" / "self" / "mounts");
        if (c.mountsReadable) writeMounts(c.mounted);
        EXPECT_FALSE(DatabaseFolder(c.folder, kFolderTables).readyToHold(talk(false)));
        ASSERT_EQ(asked.size(), 1u);
        const std::string& question = asked[0];
        EXPECT_EQ(question.find("no está conectada") != std::string::npos, c.absentWhenUsed)
            << question;
        EXPECT_EQ(
            question.find("disco propio de este equipo, no en la unidad") != std::string::npos,
            c.absentWhenUsed)
            << question;
        if (c.absentWhenUsed && !c.mountedThen.empty()) {
            EXPECT_EQ(question.find(DatabaseFolder::unpluggedDriveText(c.folder, c.mountedThen)),
                      0u)
                << question;
            EXPECT_NE(question.find(DatabaseFolder::ownDiskText(c.mountedThen)), std::string::npos)
                << question;
        }
        if (!c.absentWhenUsed) {
            EXPECT_EQ(question.find(existed ? DatabaseFolder::withoutDatabaseText(c.folder)
                                            : DatabaseFolder::missingText(c.folder)),
                      0u)
                << question;
        }
        EXPECT_EQ(fs::exists(c.folder), existed) << "No makes nothing";
        EXPECT_TRUE(!existed || fs::is_empty(c.folder)) << "No makes nothing";
    }
}

// A used folder on a hand-mounted drive that is absent now: whatever kind
// of mount the drive was on when held (a kernel file system, which mounted
// again goes over a new database made there and hides it, or a FUSE one,
// which may refuse a mount point that is not empty), the question says, in
// every language, that a Yes puts the new database on this computer's own
// disk and what either kind of drive then does.
TEST_F(DatabaseFolderTest, TheQuestionAboutAnAbsentDriveIsTrueForEveryKindOfMount) {
    const fs::path drive = fs::canonical(temp.path()) / "mnt" / "drive";
    const fs::path folder = drive / "db";
    fs::create_directories(drive);
    const fs::path mounts = temp.path() / "system" / "proc" / "self" / "mounts";
    fs::create_directories(mounts.parent_path());
    const struct {
        const char* language;
        const char* ownDisk;
        const char* notMounted;  // followed by the mount point
        const char* hidden;
    } languages[] = {
        {"", "disco propio de este equipo", "ya no podrá montarse en ", "tapará la base nueva"},
        {"en", "this computer's own disk", "can no longer be mounted at ",
         "it will hide the new database"},
        {"it", "disco proprio di questo computer", "non potrà più essere montata in ",
         "nasconderà il nuovo archivio"},
        {"pt", "disco próprio deste computador", "não poderá mais ser montada em ",
         "esconderá a base nova"},
    };
    for (const char* mount :
         {"/dev/sdb1 %s ext4 rw 0 0", "/dev/sdb1 %s exfat rw 0 0", "/dev/sdb1 %s vfat rw 0 0",
          "/dev/sdb1 %s fuseblk rw 0 0", "ana@server:/srv %s fuse.sshfs rw 0 0"}) {
        std::string line = mount;
        line.replace(line.find("%s"), 2, drive.string());
        writeWholeFile(mounts, "/dev/sda1 / ext4 rw 0 0\n" + line + "\n");
        fs::remove_all(temp.path() / "config");
        used(folder);
        writeWholeFile(mounts, "/dev/sda1 / ext4 rw 0 0\n");
        for (const auto& language : languages) {
            SCOPED_TRACE(line + " in '" + language.language + "'");
            platform::setLanguage(language.language);
            asked.clear();
            EXPECT_FALSE(DatabaseFolder(folder, kFolderTables).readyToHold(talk(false)));
            ASSERT_EQ(asked.size(), 1u);
            const std::string& question = asked[0];
            EXPECT_NE(question.find(DatabaseFolder::ownDiskText(drive)), std::string::npos);
            for (const std::string& said :
                 {std::string(language.ownDisk), language.notMounted + drive.string(),
                  std::string(language.hidden)})
                EXPECT_NE(question.find(said), std::string::npos) << said << "\n" << question;
        }
        platform::setLanguage("");
        EXPECT_FALSE(fs::exists(folder)) << "No makes nothing";
    }
}

// The settings remember each folder once, in one form whatever way it was
// written, and tell folders apart by letter case.
TEST_F(DatabaseFolderTest, TheSettingsRememberEveryFolderHeldOnce) {
    const fs::path first = temp.path() / "Drive" / "db";
    EXPECT_FALSE(DatabaseFolder(first, kFolderTables).usedBefore());
    used(first);
    used(first.string() + "/");
    used(temp.path() / "Drive" / "." / "db");
    used(temp.path() / "other");
    EXPECT_TRUE(DatabaseFolder(first.string() + "//", kFolderTables).usedBefore());
    EXPECT_TRUE(DatabaseFolder(temp.path() / "x" / ".." / "other", kFolderTables).usedBefore());
    EXPECT_FALSE(DatabaseFolder(temp.path() / "drive" / "db", kFolderTables).usedBefore());
    const platform::IniFile settings(platform::iniPathForKey(DatabaseFolder::kRegistryKey));
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder1"), first.string());
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder2"),
              (temp.path() / "other").string());
    EXPECT_EQ(settings.readString(DatabaseFolder::kSection, "Folder3"), "");
    EXPECT_EQ(settings.path(), temp.path() / "config" / "Ravudu" / "Reridavo Zuvoru 3.ini");
}

// Two first uses at once, each in a process of its own, are both
// remembered: each reads the other's record before it writes its own.
TEST_F(DatabaseFolderTest, FirstUsesAtOnceAreAllRemembered) {
    constexpr int kUses = 8;
    fs::create_directories(temp.path() / "config");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int use = 0; use < kUses; ++use) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            [[maybe_unused]] const auto released = ::read(gate[0], &byte, 1);  // all at once
            used(temp.path() / ("db" + std::to_string(use)));
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int use = 0; use < kUses; ++use)
        EXPECT_TRUE(
            DatabaseFolder(temp.path() / ("db" + std::to_string(use)), kFolderTables).usedBefore())
            << use;
}

// The walk up from a held folder to its drive, made to remember it, is made
// where a folder that stopped answering since it was held (a network
// mount whose server went silent) holds a thread of its own: the start is
// told that it waits and goes on within the bound, the folder not
// remembered, no call of its own made there.
TEST_F(DatabaseFolderTest, AFolderThatStopsAnsweringOnceHeldHoldsUpNoStart) {
    const fs::path folder = temp.path() / "db";
    fs::create_directories(folder);
    fs::create_directories(temp.path() / "system" / "proc" / "self");
    writeWholeFile(temp.path() / "system" / "proc" / "self" / "mounts",
                   "/dev/sda1 / ext4 rw 0 0\n");
    const platform::HoldPace before = platform::HoldPace::current();
    platform::HoldPace pace = before;
    pace.answerWait = std::chrono::seconds(2);  // its first second past, the start is told
    platform::HoldPace::set(pace);
    std::vector<std::string> notices;
    platform::HoldTalk waiting = talk(false);
    waiting.waiting = [&notices](const std::string& notice) { notices.push_back(notice); };
    std::vector<std::string> windowsCalls;
    {
        const HungFolder hung(folder);
        DatabaseFolder(folder, kFolderTables).rememberHeld(waiting);
        windowsCalls = hung.windowsCalls();
    }
    platform::HoldPace::set(before);
    EXPECT_TRUE(windowsCalls.empty()) << ::testing::PrintToString(windowsCalls);
    ASSERT_FALSE(notices.empty()) << "the start shows that it waits";
    EXPECT_EQ(notices.front(), platform::folderLossText::waitedFor(fs::absolute(folder)))
        << "before it is known not to answer";
    EXPECT_NE(std::find(notices.begin(), notices.end(),
                        platform::folderLossText::notAnswering(fs::absolute(folder))),
              notices.end())
        << "then that it does not answer";
    EXPECT_FALSE(DatabaseFolder(folder, kFolderTables).usedBefore());
    EXPECT_TRUE(asked.empty() && told.empty());
    used(folder);
    EXPECT_TRUE(DatabaseFolder(folder, kFolderTables).usedBefore()) << "once it answers";
}

// Through the one function that takes the hold: the folder is remembered
// once held; there without its database or missing later, it is asked
// about, and No (the tools' answer) makes nothing and holds nothing, while
// Yes starts a new database there. With a table it is taken without a word.
TEST_F(DatabaseFolderTest, TheHoldRemembersItsFolderAndAsksWhenItIsGone) {
    const fs::path folder = temp.path() / "db";
    EXPECT_NE(platform::takeDatabaseHold(folder, kFolderTables, talk(false)), nullptr)
        << "made: never used";
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(DatabaseFolder(folder, kFolderTables).usedBefore());
    EXPECT_EQ(platform::takeDatabaseHold(folder, kFolderTables, talk(false)), nullptr)
        << "no table";
    EXPECT_TRUE(namesIn(folder).empty());
    writeWholeFile(folder / "STUDIES", "");
    EXPECT_NE(platform::takeDatabaseHold(folder, kFolderTables, talk(false)), nullptr);
    EXPECT_EQ(asked.size(), 1u);
    fs::remove_all(folder);
    EXPECT_EQ(platform::takeDatabaseHold(folder, kFolderTables, talk(false)), nullptr);
    EXPECT_EQ(
        platform::takeDatabaseHold(folder, kFolderTables, platform::HoldTalk::onStandardError()),
        nullptr);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(told.empty()) << "asked, not refused";
    EXPECT_NE(platform::takeDatabaseHold(folder, kFolderTables, talk(true)), nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(asked.size(), 3u);
}

}  // namespace

#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/hold/HoldTalk.h"
#include "platform/hold/MountTable.h"

// The study database folder before its hold is taken. A folder is made only
// the first time it is used: once held, it is remembered in the settings
// (registry key kRegistryKey, section kSection), and a remembered folder that
// is missing now (a drive not plugged in, a network folder not mounted) is
// made anew only when the user asks for an empty database there; so is one
// that is there without its database (the empty mount point of an absent
// drive). An empty database made silently in its place would hide the
// studies that are on the drive, take their writes onto the system disk and
// keep the drive from being mounted there again. A folder never used is not
// made where the system says its drive is absent (MountTable) either.
namespace platform {

class DatabaseFolder {
public:
    static constexpr std::string_view kRegistryKey = "Software\\Ravudu\\Reridavo Zuvoru 3";
    static constexpr std::string_view kSection = "DatabaseFolders";
    // The file names of a database's tables: a folder with none of them
    // holds no database, whatever else is there (a hold, leftovers).
    using TableNames = std::span<const std::string_view>;

    // `folder` as the program names it (relative to the working folder
    // when relative); the record is the settings' one under configFolder().
    DatabaseFolder(const std::filesystem::path& folder, TableNames tables);

    // Whether the folder is there to be held. One that holds a database is,
    // and so is anything else there but a folder (the hold judges it). A
    // folder used before that is missing or holds no database is held only
    // after `talk` confirms the question (missingText or withoutDatabaseText,
    // whether to start a new, empty database, and where it would be). A
    // folder never used is refused through `talk.tell` where its drive is
    // absent, else made when missing. False when refused or answered No,
    // with nothing made. Parents are made only for the default folder under
    // the user's data folder: a folder named elsewhere may be on a drive
    // that is absent. Throws ESystemCallError "<folder>: <reason> (mkdir)"
    // when it cannot be made, EHolterError when the settings stay locked.
    bool readyToHold(const HoldTalk& talk) const;
    // Once held: the folder counts as used from now on. Settings that cannot
    // be written are logged and do not keep the folder from being used.
    void rememberHeld();
    bool usedBefore() const;

    const std::filesystem::path& path() const { return folder; }

    // Say, translated, that the used folder is not there, or is there
    // without its database, and what to do.
    static std::string missingText(const std::filesystem::path& folder);
    static std::string withoutDatabaseText(const std::filesystem::path& folder);

private:
    bool holdsDatabase() const;
    // The value that names the folder, else the first empty one; read with
    // the settings locked.
    int slot() const;
    void make() const;

    std::filesystem::path folder;  // absolute, lexically normal, no trailing "/"
    TableNames tables;
    IniFile record;
    MountTable mounts;
};

}  // namespace platform

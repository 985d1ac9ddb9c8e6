#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/IniFile.h"
#include "platform/hold/HoldTalk.h"
#include "platform/hold/MountTable.h"
#include "platform/hold/StartCalls.h"

// The study database folder before its hold is taken. A folder is made only
// the first time it is used: once held, it is remembered in the settings
// (registry key kRegistryKey, section kSection), with the mount point of the
// drive it is on unless that is the system's own disk, and a remembered
// folder that is missing now (a drive not plugged in, a network folder not
// mounted) is made anew only when the user asks for an empty database there;
// so is one that is there without its database (the empty mount point of an
// absent drive). An empty database made silently in its place would hide the
// studies that are on the drive, take their writes onto the system disk and
// keep the drive from being mounted there again. A folder never used is not
// made where the system says its drive is absent (MountTable) either.
namespace platform {

class DatabaseFolder {
public:
    static constexpr std::string_view kRegistryKey = "Software\\Ravudu\\Reridavo Zuvoru 3";
    static constexpr std::string_view kSection = "DatabaseFolders";
    // The files that make a folder a database, by name or by listFiles's
    // mask: a folder with none of them holds no database, whatever else is
    // there (a hold, leftovers).
    using DatabaseFiles = std::span<const std::string_view>;

    // `folder` as the program names it (relative to the working folder
    // when relative); the record is the settings' one under configFolder().
    DatabaseFolder(const std::filesystem::path& folder, DatabaseFiles files);

    // Whether the folder is there to be held. One that holds a database is,
    // and so is anything else there but a folder (the hold judges it). A
    // folder used before that is missing or holds no database is held only
    // after `talk` confirms the question (missingText, withoutDatabaseText
    // or, when the drive it was on is not mounted now, unpluggedDriveText;
    // whether to start a new, empty database, and where it would be). A
    // folder never used is refused through `talk.tell` where its drive is
    // absent, else made when missing. False when refused or answered No,
    // with nothing made. Parents are made only for the default folder under
    // the user's data folder: a folder named elsewhere may be on a drive
    // that is absent. A folder that gives no answer to the look or the
    // making within the start's bound (StartCalls.h; `talk.waiting` told
    // meanwhile) is refused through `talk.tell` as out of reach. Throws
    // ESystemCallError "<folder>: <reason> (mkdir)" when it cannot be made,
    // EHolterError when the settings stay locked.
    bool readyToHold(const HoldTalk& talk) const;
    // Once held: the folder counts as used from now on, on the drive it is
    // on now. Settings that cannot be written, or a folder that gives no
    // answer to the walk up to its drive within the start's bound (made on
    // the thread of the start's calls, `talk.waiting` told meanwhile), are logged and do
    // not keep the folder from being used: its next call says whether it
    // answers. A start stopped meanwhile (DatabaseHold::stopped) remembers
    // nothing.
    void rememberHeld(const HoldTalk& talk = {});
    bool usedBefore() const;
    // The folder's name with its symbolic links resolved, as far as it is
    // there (the rest kept as named; a name that cannot be resolved kept
    // whole): the name the system's mounts know it by (StartDriveWatch).
    // Looked up on the thread of the start's calls, `talk.waiting` told
    // meanwhile; none when the folder gave no answer within the start's
    // bound, or the start was given up.
    std::optional<std::filesystem::path> realName(const HoldTalk& talk) const;

    const std::filesystem::path& path() const { return folder; }

    // Say, translated, that the used folder is not there, or is there
    // without its database, or that the drive mounted at `drive` that it
    // is on is not plugged in, and what to do.
    static std::string missingText(const std::filesystem::path& folder);
    static std::string withoutDatabaseText(const std::filesystem::path& folder);
    static std::string unpluggedDriveText(const std::filesystem::path& folder,
                                          const std::filesystem::path& drive);
    // Say, translated, that a new database made with the drive mounted at
    // `drive` absent would be on this computer's own disk, where the drive,
    // by its kind, either could not be mounted again or, mounted there, would
    // hide it.
    static std::string ownDiskText(const std::filesystem::path& drive);

private:
    // What the settings remember of the folder.
    struct Record {
        bool used = false;
        // The mount point of its drive when it was last held; empty on the
        // system's own disk, and in records older than drives.
        std::filesystem::path drive;
    };

    // What the start's first look at the folder found.
    struct FirstLook {
        std::filesystem::file_type type;
        bool holdsDatabase;
    };
    static bool holdsDatabase(const std::filesystem::path& folder,
                              const std::vector<std::string>& files);
    // None when the folder gave no answer within the start's bound.
    std::optional<FirstLook> lookAt(const HoldTalk& talk) const;
    // Tells the start's user that the folder does not answer, or answers
    // slowly.
    startCalls::Waiting forAnswer(const HoldTalk& talk) const;
    Record remembered() const;
    // The mount point of a drive not plugged in now that the folder would
    // be on: the one it was on when last held, else one the system knows
    // of (MountTable), whose walk up from the folder is made on a thread
    // of its own. None when the folder gave no answer within the start's
    // bound.
    std::optional<std::optional<std::filesystem::path>> absentDrive(const Record& record,
                                                                    const HoldTalk& talk) const;
    // The value that names the folder, else the first empty one; read with
    // the settings locked.
    int slot() const;
    // False, told through `talk`, when the folder gave no answer.
    bool make(const HoldTalk& talk) const;

    std::filesystem::path folder;  // absolute, lexically normal, no trailing "/"
    DatabaseFiles files;
    IniFile record;
    MountTable mounts;
};

}  // namespace platform

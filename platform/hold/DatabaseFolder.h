#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/hold/HoldTalk.h"

// The study database folder before its hold is taken. A folder is made only
// the first time it is used: once held, it is remembered in the settings
// (registry key kRegistryKey, section kSection), and a remembered folder that
// is missing now (a drive not plugged in, a network folder not mounted) is
// made anew only when the user asks for an empty database there. An empty
// database made silently in its place would hide the studies that are on
// the drive, take their writes onto the system disk and keep the drive from
// being mounted there again.
namespace platform {

class DatabaseFolder {
public:
    static constexpr std::string_view kRegistryKey = "Software\\Ravudu\\Reridavo Zuvoru 3";
    static constexpr std::string_view kSection = "DatabaseFolders";

    // `folder` as the program names it (relative to the working folder
    // when relative); the record is the settings' one under configFolder().
    explicit DatabaseFolder(const std::filesystem::path& folder);

    // Whether the folder is there to be held. A folder that exists is,
    // whatever it holds (the hold judges it). A missing one is made when it
    // was never used, and when it was, only after `talk` confirms the
    // question (missingText and whether to start a new, empty database);
    // false when the answer is No, with nothing made. Its parents are made
    // only for the default folder under the user's data folder: a folder
    // named elsewhere may be on a drive that is absent. Throws
    // ESystemCallError "<folder>: <reason> (mkdir)" when it cannot be made.
    bool readyToHold(const HoldTalk& talk) const;
    // Once held: the folder counts as used from now on. Settings that cannot
    // be written are logged and do not keep the folder from being used.
    void rememberHeld();
    bool usedBefore() const;

    const std::filesystem::path& path() const { return folder; }

    // Says, translated, that the used folder is not there and what to do.
    static std::string missingText(const std::filesystem::path& folder);

private:
    // The value that names the folder, else the first empty one.
    int slot() const;
    void make() const;

    std::filesystem::path folder;  // absolute, lexically normal, no trailing "/"
    IniFile record;
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Folders of the system and small file helpers. Folder functions read the
// environment on every call (tests set variables per case); none creates the
// folder it names. Paths are UTF-8 byte strings; thread-safe as long as nobody
// changes the environment concurrently.
namespace platform {

// $RERIDAVO_DATA_DIR when set and not empty, else defaultDatabaseFolder().
std::filesystem::path databaseFolder();

// commonAppDataFolder()/"Ravudu/ReridavoZuvoru": the database folder under the
// user's own data folder.
std::filesystem::path defaultDatabaseFolder();

// Stands in for the common application-data folder: $XDG_DATA_HOME when set
// and not empty, else $HOME/.local/share. Callers append "Ravudu/TempMail" etc.
std::filesystem::path commonAppDataFolder();

// $RERIDAVO_CONFIG_DIR when set and not empty, else $XDG_CONFIG_HOME, else
// $HOME/.config. Registry keys live below it (IniFile.h).
std::filesystem::path configFolder();

// True for an existing regular file (not a folder).
bool fileExists(const std::filesystem::path& path);

// What `path` names now, through links: its type (not_found when nothing;
// none when it cannot be looked at) and, for a regular file, its size in
// bytes. One look, made where a held folder that stops answering cannot
// hold the window's thread (HeldCalls.h), as every call below.
struct FileLook {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::uintmax_t size = 0;
    std::filesystem::perms permissions = std::filesystem::perms::unknown;
    bool regular() const { return type == std::filesystem::file_type::regular; }
    bool folder() const { return type == std::filesystem::file_type::directory; }
    bool found() const {
        return type != std::filesystem::file_type::none &&
               type != std::filesystem::file_type::not_found;
    }
};
FileLook lookAt(const std::filesystem::path& path);

// The bytes free for this user on the drive holding `path`; none when it
// cannot be asked.
std::optional<std::uintmax_t> freeSpace(const std::filesystem::path& path);

// The first line of a text file, without its end of line; empty when the
// file cannot be read (system files such as /proc entries included).
std::string firstLineOf(const std::filesystem::path& path);

// `folder`/`name` when it is a regular file, else the first regular file in
// `folder` whose name equals `name` ignoring ASCII letter case (files written
// by other systems); nullopt when none is there. Never throws: a folder that
// vanishes mid-listing ends the search.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// Both throw EFolderNotHeld, touching nothing, under a folder this process
// held and holds no more (WriteChecks.h).
// Removes a file; true when it is gone afterwards (also when it never existed).
bool deleteFile(const std::filesystem::path& path);

// Creates the folder, never its parents (a folder inside the study database
// must not make the database folder anew when its drive is gone); true when
// it exists afterwards, else false with errno set by the making.
bool createFolder(const std::filesystem::path& path);

// Names (not paths) of the regular files in `folder` matching `mask`, sorted
// by byte value. The mask uses "*" (any run) and "?" (one byte) and matches
// case-sensitively ("*.study" does not list "X.STUDY", which the program could
// not open by its lower-case name). A missing folder gives an empty list.
std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view mask);

// The same for every entry, whatever it is: file, folder, link, device, pipe.
std::vector<std::string> listEntries(const std::filesystem::path& folder, std::string_view mask);

// The mask matching used by listFiles and listEntries.
bool matchesMask(std::string_view name, std::string_view mask);

}  // namespace platform

/*
 * Works out the program's folders from the environment and asks or changes the disk in small
 * steps. The folder functions build on one another, each variable falling back to the next place.
 * The disk functions hand a lambda to heldCalls::make under the path it concerns; it captures
 * copies, because a call that does not return may be left behind and outlive its caller's
 * arguments. Making and deleting pass a heldFolders check first and are marked Effect::Change.
 * Within the lambdas, file-system errors are collected in error codes and end as false, an empty
 * value or a shorter list.
 */
#include "platform/files/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/door/HeldCalls.h"
#include "platform/door/WriteChecks.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    // getenv gives null for an unset name, from which no std::string may be built; unset and empty
    // thus look alike to callers.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Without HOME the user's password entry decides, and without that the temporary folder, so a path
// relative to the current folder never results from an empty HOME.
fs::path homeFolder() {
    const std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

// `fallback` is worked out by the caller beforehand, so homeFolder() runs even when the variable
// is set.
fs::path environmentOr(const char* name, const fs::path& fallback) {
    const std::string value = environment(name);
    return value.empty() ? fallback : fs::path(value);
}

}  // namespace

fs::path commonAppDataFolder() {
    return environmentOr("XDG_DATA_HOME", homeFolder() / ".local" / "share");
}

fs::path databaseFolder() { return environmentOr("RERIDAVO_DATA_DIR", defaultDatabaseFolder()); }

fs::path defaultDatabaseFolder() { return commonAppDataFolder() / "Ravudu" / "ReridavoZuvoru"; }

fs::path configFolder() {
    return environmentOr("RERIDAVO_CONFIG_DIR",
                         environmentOr("XDG_CONFIG_HOME", homeFolder() / ".config"));
}

bool fileExists(const fs::path& path) {
    return heldCalls::make(path, [path] {
        std::error_code error;
        return fs::is_regular_file(path, error);
    });
}

FileLook lookAt(const fs::path& path) {
    return heldCalls::make(path, [path] {
        FileLook look;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        look.type = status.type();
        look.permissions = status.permissions();
        if (look.regular()) look.size = fs::file_size(path, error);
        // A missing name may set the error too and keeps its not_found. Other failures reset the
        // whole look: a file that vanishes between status and file_size must not leave file_size's
        // error value, the largest number, as its size.
        if (error && look.type != fs::file_type::not_found) look = {};
        return look;
    });
}

std::optional<std::uintmax_t> freeSpace(const fs::path& path) {
    return heldCalls::make(path, [path]() -> std::optional<std::uintmax_t> {
        std::error_code error;
        const fs::space_info space = fs::space(path, error);
        if (error) return std::nullopt;
        // `available` leaves out space reserved for privileged users, which `free` would count.
        return space.available;
    });
}

std::string firstLineOf(const fs::path& path) {
    return heldCalls::make(path, [path] {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    });
}

std::optional<fs::path> findFileIgnoringCase(const fs::path& folder, std::string_view name) {
    return heldCalls::make(folder, [folder, name = std::string(name)]() -> std::optional<fs::path> {
        std::error_code error;
        // The exact name goes first: it saves the listing, and wins where "A.study" and "a.study"
        // both exist.
        if (fs::is_regular_file(folder / name, error)) return folder / name;
        // Stepping with an error code: a removable medium pulled out
        // mid-listing ends the search instead of throwing past the caller.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            if (sameIgnoringCase(it->path().filename().string(), name) &&
                it->is_regular_file(error))
                return it->path();
        return std::nullopt;
    });
}

bool deleteFile(const fs::path& path) {
    heldFolders::checkBeforeWriting(path);
    return heldCalls::make(
        path,
        [path] {
            std::error_code error;
            fs::remove(path, error);
            // symlink_status does not follow links, so a dangling link still in place counts as
            // not deleted.
            return !error && !fs::exists(fs::symlink_status(path, error));
        },
        heldCalls::Effect::Change);
}

bool createFolder(const fs::path& path) {
    heldFolders::checkBeforeCreating(path);
    return heldCalls::make(
        path,
        [path] {
            if (::mkdir(path.c_str(), 0777) == 0) return true;
            // is_directory may overwrite errno, so mkdir's is kept and put back for the caller. A
            // file of that name gives false with EEXIST.
            const int error = errno;
            std::error_code ignored;
            const bool exists = fs::is_directory(path, ignored);
            errno = error;
            return exists;
        },
        heldCalls::Effect::Change);
}

// "a.b.db" against "*.db": the star first takes nothing, then "a". The first "." fits, but "b"
// fails against "d", so the star takes one byte more and matching resumes behind it, until the
// second "." lets the rest fit.
bool matchesMask(std::string_view name, std::string_view mask) {
    // Iterative glob match with backtracking to the last "*".
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // Only the last star is retried: earlier ones took as little as they could, so
            // lengthening them gains nothing.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // Anything but stars left over means the name ended too soon, as "ab" does against "ab?".
    return m == mask.size();
}

namespace {

template <class Kind>
std::vector<std::string> listMatching(const fs::path& folder, std::string_view mask, Kind kind) {
    return heldCalls::make(folder, [folder, mask = std::string(mask), kind] {
        std::vector<std::string> names;
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // increment() sets the error anew, so an entry `kind` could not look at is skipped without
        // ending the listing; a failed step ends it with the names found so far.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (kind(*it, error) && matchesMask(name, mask)) names.push_back(name);
        }
        // The system lists entries in no particular order.
        std::sort(names.begin(), names.end());
        return names;
    });
}

}  // namespace

std::vector<std::string> listFiles(const fs::path& folder, std::string_view mask) {
    return listMatching(folder, mask, [](const fs::directory_entry& entry, std::error_code& error) {
        return entry.is_regular_file(error);
    });
}

// Takes entries without looking at their type, so a dangling link is listed here, while listFiles
// follows links and omits it.
std::vector<std::string> listEntries(const fs::path& folder, std::string_view mask) {
    return listMatching(folder, mask,
                        [](const fs::directory_entry&, std::error_code&) { return true; });
}

}  // namespace platform

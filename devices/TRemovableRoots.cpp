/*
 * Finds removable mounts by reading the mount table and checking each entry against its path and
 * then against sysfs. The text is split into fields first and mount points are decoded afterwards.
 * Entries that cannot be shown to be removable are left out, while an unreadable mount table is an
 * error.
 */
#include "devices/TRemovableRoots.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/Errors.h"
#include "platform/files/FileReads.h"

namespace {

namespace fs = std::filesystem;

// mountinfo writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string decodeOctal(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three octal digits must follow the backslash; otherwise it is copied as an ordinary
        // character. For "\040" the sum below is 0*64 + 4*8 + 0 = 32, a blank.
        const bool escaped = text[i] == '\\' && i + 3 < text.size() &&
                             std::all_of(text.begin() + i + 1, text.begin() + i + 4,
                                         [](char c) { return c >= '0' && c <= '7'; });
        if (!escaped) {
            decoded.push_back(text[i]);
            continue;
        }
        decoded.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
        // Skips the three digits; the loop's own increment skips the backslash.
        i += 3;
    }
    return decoded;
}

// An empty or unreadable flag file fails the extraction and so counts as not removable.
bool readsOne(const fs::path& flagFile) {
    const auto file = platform::openInputFile(flagFile);
    std::string value;
    return static_cast<bool>(*file >> value) && value == "1";
}

bool underDesktopMedia(const std::string& mountPoint) {
    return mountPoint.starts_with("/media/") || mountPoint.starts_with("/run/media/");
}

}  // namespace

TRemovableRoots::TRemovableRoots(std::string mountInfo, std::string sys)
    : mountInfoPath(std::move(mountInfo)), sysPath(std::move(sys)) {}

std::vector<TRemovableRoots::Mount> TRemovableRoots::parseMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Blanks inside paths are still escaped here, so splitting on whitespace is exact. A line
        // with fewer than five fields is skipped.
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint)
            mounts.push_back({device, decodeOctal(mountPoint)});
    }
    return mounts;
}

std::vector<std::string> TRemovableRoots::list() const {
    // The override is returned without a check that the folder exists, and before the mount table
    // is opened.
    if (const char* card = std::getenv("RERIDAVO_CARD"); card != nullptr && *card != '\0')
        return {card};
    const auto file = platform::openInputFile(mountInfoPath);
    if (!*file) throw EHolterError("GetLogicalDriveStrings() failed");
    std::ostringstream text;
    text << file->rdbuf();
    std::vector<std::string> roots;
    for (const Mount& mount : parseMountInfo(text.str()))
        if (isRemovable(mount) &&
            std::find(roots.begin(), roots.end(), mount.mountPoint) == roots.end())
            roots.push_back(mount.mountPoint);
    return roots;
}

bool TRemovableRoots::isRemovable(const Mount& mount) const {
    // The path test comes first, so a desktop mount counts whatever sysfs says.
    return underDesktopMedia(mount.mountPoint) || sysFlagSet(mount.device);
}

// A partition has no removable flag of its own; its disk, the folder above it, has.
bool TRemovableRoots::sysFlagSet(const std::string& blockDevice) const {
    std::error_code error;
    // The name is a link such as /sys/dev/block/8:1. Mounts without a block device, such as proc,
    // have no entry, so both tests below fail and the answer is false.
    const fs::path device = fs::path(sysPath) / "dev" / "block" / blockDevice;
    if (fs::exists(device / "removable", error)) return readsOne(device / "removable");
    if (!fs::exists(device / "partition", error)) return false;
    // The link must be resolved before going up: the parent of the link itself is dev/block, while
    // that of .../sdb/sdb1 is the disk's folder .../sdb.
    const fs::path resolved = fs::canonical(device, error);
    return !error && readsOne(resolved.parent_path() / "removable");
}

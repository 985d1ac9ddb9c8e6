#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the system says about its drives, for a database folder about to be
// made or started on: the mount points listed in `<root>/etc/fstab`, those
// mounted now (`<root>/proc/self/mounts`), and the folders where the system
// alone makes mount points for removable drives (`<root>/media` and
// `<root>/run/media`, with a folder per user). The root is "/" but for
// tests, which name a folder of their own in RERIDAVO_SYSTEM_ROOT. The
// files are read at each question, as the drives change while a program
// waits.
namespace platform {

class MountTable {
public:
    explicit MountTable(std::filesystem::path root);
    static MountTable ofThisSystem();

    // Where a drive is absent that `folder` would lie on, when made now on
    // this computer's own disk instead: the nearest folder at or above it
    // that exists, when that is a mount point of fstab not mounted now, or
    // lies in the removable-media folders without a drive mounted between
    // them and it. A system whose mounts cannot be read tells nothing absent.
    std::optional<std::filesystem::path> absentDriveAt(const std::filesystem::path& folder) const;
    // The mount point of the drive that `folder` (which exists) lies on, when
    // that is not the root file system: the mounted folder nearest above
    // it. Nothing when it lies on the system's own disk or the mounts cannot
    // be read.
    std::optional<std::filesystem::path> driveOf(const std::filesystem::path& folder) const;
    // The same, from `folder`'s name alone (made absolute and normal): no
    // call on the folder, which a drive that stopped answering would hold.
    std::optional<std::filesystem::path> mountedAbove(const std::filesystem::path& folder) const;
    // Whether `point` is mounted now; true when the mounts cannot be read.
    bool mountedNow(const std::filesystem::path& point) const;

    // The file that lists the mounts now (`<root>/proc/self/mounts`).
    std::filesystem::path mountsFile() const;
    // Whether `text`, a list of mounts in the format of that file and of
    // fstab, names `point` (absolute and normal, as the kernel writes a
    // mount point) as a mount point. One pass, copying nothing.
    static bool lists(std::string_view text, const std::string& point);

private:
    std::optional<std::vector<std::filesystem::path>> mountedPoints() const;
    bool unmountedListed(const std::filesystem::path& place,
                         const std::vector<std::filesystem::path>& mounted) const;
    bool inRemovableMediaUnmounted(const std::filesystem::path& place,
                                   const std::vector<std::filesystem::path>& mounted) const;

    std::filesystem::path root;
};

}  // namespace platform

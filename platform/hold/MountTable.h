#pragma once

#include <filesystem>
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

    // Whether `folder` would lie on this computer's own disk in the place of
    // a drive that is absent: the folder, or the nearest folder above it that
    // exists, is a mount point of fstab not mounted now, or lies in the
    // removable-media folders without a drive mounted between them and it.
    // A system whose mounts cannot be read tells nothing absent.
    bool driveAbsentAt(const std::filesystem::path& folder) const;

private:
    bool unmountedListed(const std::filesystem::path& place,
                         const std::vector<std::filesystem::path>& mounted) const;
    bool inRemovableMediaUnmounted(const std::filesystem::path& place,
                                   const std::vector<std::filesystem::path>& mounted) const;

    std::filesystem::path root;
};

}  // namespace platform

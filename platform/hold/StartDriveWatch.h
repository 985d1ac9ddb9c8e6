#pragma once

#include <filesystem>
#include <optional>

// The drive a start's database folder lies on, watched while the start
// waits for its calls there (StartCalls.h): a drive pulled out may leave a
// call held in the kernel for as long as the device's own timeouts last,
// far past the moment the system takes it down. The watch looks at the
// system's list of mounts (MountWatch), never at the folder, at each slice
// of those waits; once the drive has been missing from the list for
// HoldPace::lossSpan (one look that misses it is an automounter mounting it
// again, or a read of the list racing another change), the call waited for
// is given up at once and the start is told that the drive was taken away,
// not that the folder does not answer. The drive is the mount point
// nearest above the folder (none on the system's own disk, or where the
// list cannot be read: nothing is watched then): above its name when the
// watch begins, and above its real name, symbolic links resolved, once the
// start has looked that up (follow). A scope of the start's thread; one at a
// time.
namespace platform {

class StartDriveWatch {
public:
    explicit StartDriveWatch(const std::filesystem::path& folder);
    ~StartDriveWatch();
    StartDriveWatch(const StartDriveWatch&) = delete;
    StartDriveWatch& operator=(const StartDriveWatch&) = delete;

    // The watch in force on the calling thread watches the drive
    // `realFolder` lies on from now on: the folder's name with its symbolic
    // links resolved, looked up by a call of the start. Nothing once the
    // drive watched was found gone, or outside every watch.
    static void follow(const std::filesystem::path& realFolder);
    // For a wait of the start's calls on the calling thread: whether the
    // drive watched is gone, as the list of mounts says now; false outside
    // every watch.
    static bool lookedGone();
    // The drive a look found gone during the watch in force, none otherwise.
    static std::optional<std::filesystem::path> goneDrive();
    // The drive the watch in force watches now, none outside every watch.
    static std::optional<std::filesystem::path> drive();
};

}  // namespace platform

/*
 * Keeps one record per thread of the mount a folder lies on and tells from it whether that mount
 * has left the system's list. The constructor fills the record and follow may change the mount;
 * lookedGone takes the looks and stores a loss, which goneDrive then reports without looking
 * again.
 */
#include "platform/hold/StartDriveWatch.h"

#include <memory>

#include "platform/hold/HoldPace.h"
#include "platform/hold/MountTable.h"
#include "platform/hold/MountWatch.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct Watch {
    bool on = false;
    std::unique_ptr<MountWatch> drive;
    bool gone = false;
};

thread_local Watch threadsWatch;

std::unique_ptr<MountWatch> watchAbove(const fs::path& folder) {
    const MountTable mounts = MountTable::ofThisSystem();
    const std::optional<fs::path> drive = mounts.mountedAbove(folder);
    return drive ? std::make_unique<MountWatch>(mounts, *drive) : nullptr;
}

}  // namespace

StartDriveWatch::StartDriveWatch(const fs::path& folder) {
    threadsWatch = {true, watchAbove(folder), false};
}

StartDriveWatch::~StartDriveWatch() { threadsWatch = {}; }

void StartDriveWatch::follow(const fs::path& realFolder) {
    Watch& watch = threadsWatch;
    if (!watch.on || watch.gone) return;
    std::unique_ptr<MountWatch> real = watchAbove(realFolder);
    // An unchanged mount point keeps its MountWatch, with whatever earlier looks left in it. Where
    // no mount is found above the real name, the old watch is dropped and nothing is watched.
    if (!real || !watch.drive || real->point() != watch.drive->point())
        watch.drive = std::move(real);
}

bool StartDriveWatch::lookedGone() {
    Watch& watch = threadsWatch;
    // A loss once found stays for the rest of the scope, even if the drive is mounted again.
    if (!watch.on || !watch.drive || watch.gone) return watch.gone;
    watch.gone = watch.drive->look(HoldPace::current().lossSpan) == MountWatch::Seen::Gone;
    return watch.gone;
}

std::optional<fs::path> StartDriveWatch::goneDrive() {
    return threadsWatch.gone ? drive() : std::nullopt;
}

std::optional<fs::path> StartDriveWatch::drive() {
    const Watch& watch = threadsWatch;
    return watch.drive ? std::optional(watch.drive->point()) : std::nullopt;
}

}  // namespace platform

#include "platform/hold/StartDriveWatch.h"

#include "platform/hold/MountTable.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct Watch {
    bool on = false;
    std::optional<fs::path> drive;
    bool gone = false;
};

thread_local Watch threadsWatch;

}  // namespace

StartDriveWatch::StartDriveWatch(const fs::path& folder) {
    threadsWatch = {true, MountTable::ofThisSystem().mountedAbove(folder), false};
}

StartDriveWatch::~StartDriveWatch() { threadsWatch = {}; }

bool StartDriveWatch::lookedGone() {
    Watch& watch = threadsWatch;
    if (!watch.on || !watch.drive || watch.gone) return watch.gone;
    watch.gone = !MountTable::ofThisSystem().mountedNow(*watch.drive);
    return watch.gone;
}

std::optional<fs::path> StartDriveWatch::goneDrive() {
    return threadsWatch.gone ? threadsWatch.drive : std::nullopt;
}

}  // namespace platform

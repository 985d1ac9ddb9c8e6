#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

namespace platform {

// The clock of a folder's file system: the modification time it gives a
// file just made there. Programs of several computers that share a folder
// date its files on this clock, never on their own. Measured once, when
// first asked, with a probe file (HoldNames::kProbe) made and removed at
// once (DatabaseHold removes one that a killed program left).
class FolderClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit FolderClock(std::filesystem::path folder) : folder(std::move(folder)) {}

    // The probe itself: the folder's clock less this computer's; nothing
    // when no file can be made there, or once writes have ended (the probe
    // is a file made there). Owns nothing, so that a start makes it on the
    // thread of its calls (StartCalls.h).
    static std::optional<TimePoint::duration> measure(const std::filesystem::path& folder);
    bool measured() const { return wasMeasured; }
    // What measure() gave, made elsewhere: no probe is made here after it.
    void measuredAs(std::optional<TimePoint::duration> difference);

    // Now on the folder's clock; nothing when no file can be made there.
    std::optional<TimePoint> now();
    // How long ago a file of the folder was written at `written`; nothing
    // when it cannot be told or the file is dated ahead of the folder's
    // clock (written by a computer whose clock is ahead).
    std::optional<std::chrono::milliseconds> ageOf(TimePoint written);

private:
    std::filesystem::path folder;
    bool wasMeasured = false;
    std::optional<TimePoint::duration> ahead;  // the folder's clock less this computer's
};

}  // namespace platform

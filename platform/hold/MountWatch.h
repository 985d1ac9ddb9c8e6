#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/hold/MountTable.h"

// One drive's mount point, watched in the system's list of mounts
// (MountTable::mountsFile), never at the drive: a look makes no call that a
// drive that stopped answering could hold. The kernel's list tells by
// poll() whether it changed since the last look, and is read only then: a
// look while the mounts stay as they are costs one poll, however many
// thousands of mounts there are (a read of the kernel's list costs the
// kernel about 2 us a mount); a list that cannot tell (a file a test
// names) is read at every look.
//
// A point missing from one look is no drive taken away: an automounter
// mounting a share again, or a read of the list made while another mount
// changed, leaves it out for a moment. The drive is gone once looks spanning
// a given time have all found it missing; one look that finds it mounted in
// between begins that span again. A list that cannot be opened or read
// tells nothing: the point counts as mounted. Thread-safe: one look at a
// time.
namespace platform {

class MountWatch {
public:
    MountWatch(const MountTable& table, const std::filesystem::path& point);
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    enum class Seen {
        Mounted,
        // Missing from the list, not yet for the whole span.
        Missing,
        // Missing from every look for at least the span.
        Gone
    };
    // Looks at the list now. `span` as above: at least two looks, however
    // short.
    Seen look(std::chrono::steady_clock::duration span);

    const std::filesystem::path& point() const { return watched; }

private:
    using Clock = std::chrono::steady_clock;

    bool changed() const;
    std::optional<bool> listedNow();
    bool readWhole(int fd);

    const std::filesystem::path watched;
    const std::string name;  // as the list names it
    const std::filesystem::path file;
    // The kernel's list, kept open; -1 for a list that cannot tell changes.
    int kernels = -1;
    std::mutex guard;
    // Under `guard`: what the last look that read the list found (none
    // before the first), and since when every look found the point missing.
    std::optional<bool> listed;
    std::optional<Clock::time_point> missingSince;
    std::string text;
};

}  // namespace platform

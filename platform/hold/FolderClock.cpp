/*
 * Judges the age of files in a shared folder by the folder's clock instead of this computer's. The
 * gap between the two clocks comes from one probe file; now() adds it to the local time, and
 * ageOf() subtracts a file's date from that. A failed probe counts as measured, so later calls
 * answer nothing and try no second one.
 */
#include "platform/hold/FolderClock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/door/HeldFolders.h"
#include "platform/hold/HoldNames.h"

namespace platform {

std::optional<FolderClock::TimePoint::duration> FolderClock::measure(
    const std::filesystem::path& folder) {
    if (heldFolders::writesEnded()) return std::nullopt;
    const std::filesystem::path probe = folder / HoldNames::unique(HoldNames::kProbe);
    const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    // Read straight after the creation: a delay in between would make the folder's clock seem
    // further behind.
    const TimePoint here = std::chrono::system_clock::now();
    std::optional<TimePoint::duration> difference;
    struct stat made {};
    if (::fstat(fd, &made) == 0)
        difference = TimePoint(std::chrono::duration_cast<TimePoint::duration>(
                         std::chrono::seconds(made.st_mtim.tv_sec) +
                         std::chrono::nanoseconds(made.st_mtim.tv_nsec))) -
                     here;
    ::unlink(probe.c_str());
    ::close(fd);
    return difference;
}

void FolderClock::measuredAs(std::optional<TimePoint::duration> difference) {
    wasMeasured = true;
    ahead = difference;
}

std::optional<FolderClock::TimePoint> FolderClock::now() {
    // Not measured once writes have ended: the probe is a file made there.
    if (!wasMeasured && !heldFolders::writesEnded()) measuredAs(measure(folder));
    if (!ahead) return std::nullopt;
    return std::chrono::system_clock::now() + *ahead;
}

std::optional<std::chrono::milliseconds> FolderClock::ageOf(TimePoint written) {
    // FAT dates files to 2 s: a file just written may seem a little ahead.
    constexpr auto kGrain = std::chrono::seconds(2);
    const auto current = now();
    // With the folder at 10:00:00, a file dated 10:00:01 has age 0, one dated 10:00:03 has none.
    if (!current || *current + kGrain < written) return std::nullopt;
    if (*current < written) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(*current - written);
}

}  // namespace platform

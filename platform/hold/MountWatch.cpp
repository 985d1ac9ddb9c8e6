#include "platform/hold/MountWatch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/PathNames.h"

namespace fs = std::filesystem;

namespace platform {

// The kernel's list tells a change to the file it was opened as once, at
// the first poll() after it: from then on, that file's polls tell the
// changes since. Any other file is opened again at each read, as a test
// may put another in its place.
MountWatch::MountWatch(const MountTable& table, const fs::path& point)
    : watched(comparablePath(point)), name(watched.string()), file(table.mountsFile()) {
    const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct statfs system {};
    if (opened >= 0 && ::fstatfs(opened, &system) == 0 &&
        static_cast<unsigned long>(system.f_type) == PROC_SUPER_MAGIC)
        kernels = opened;
    else if (opened >= 0)
        ::close(opened);
}

MountWatch::~MountWatch() {
    if (kernels >= 0) ::close(kernels);
}

MountWatch::Seen MountWatch::look(Clock::duration span) {
    const std::lock_guard lock(guard);
    const Clock::time_point now = Clock::now();
    // A list that could not be read is read again at the next look. A
    // change made while the list is read is told at the next poll.
    if (changed() || !listed) listed = listedNow();
    if (listed.value_or(true)) {
        missingSince.reset();
        return Seen::Mounted;
    }
    if (!missingSince) {
        missingSince = now;
        return Seen::Missing;
    }
    return now - *missingSince >= span ? Seen::Gone : Seen::Missing;
}

// Whether the list may have changed since the last look that read it.
bool MountWatch::changed() const {
    if (kernels < 0) return true;
    pollfd watching{kernels, POLLPRI, 0};
    int ready = 0;
    do ready = ::poll(&watching, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready != 0;
}

// The list read whole from its start; none when it cannot be.
std::optional<bool> MountWatch::listedNow() {
    const int fd = kernels >= 0 ? kernels : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && readWhole(fd);
    if (fd >= 0 && fd != kernels) ::close(fd);
    if (!read) return std::nullopt;
    return MountTable::lists(text, name);
}

bool MountWatch::readWhole(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    constexpr std::size_t kChunk = 64 * 1024;
    text.clear();
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + kChunk);
        const ssize_t got = ::read(fd, text.data() + had, kChunk);
        text.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

}  // namespace platform

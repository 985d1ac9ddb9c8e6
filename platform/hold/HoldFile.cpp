#include "platform/hold/HoldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/files/AtomicFile.h"
#include "platform/hold/StartCalls.h"

namespace platform {
namespace {

// At most HoldFile::kMaxBytes: a file that grew past them since is
// unreadable too.
bool readBounded(int file, std::string& out) {
    char buffer[HoldFile::kMaxBytes + 1];
    std::size_t total = 0;
    while (total < sizeof buffer) {
        const ssize_t read =
            ::pread(file, buffer + total, sizeof buffer - total, static_cast<off_t>(total));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return false;
        if (read == 0) break;
        total += static_cast<std::size_t>(read);
    }
    if (total > HoldFile::kMaxBytes) return false;
    out.assign(buffer, total);
    return true;
}

std::chrono::system_clock::time_point timeOf(const struct timespec& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

}  // namespace

HoldFile::HoldFile(std::filesystem::path path) : where(std::move(path)) {
    struct stat entry {};
    if (::lstat(where.c_str(), &entry) != 0) {
        if (errno != ENOENT) found = Kind::Unreadable;
        return;
    }
    device = entry.st_dev;
    inode = entry.st_ino;
    found = Kind::Unreadable;
    if (!S_ISREG(entry.st_mode) || entry.st_size > static_cast<off_t>(kMaxBytes)) return;
    // Non-blocking: whatever took the name since (a pipe) is never waited for.
    // Open for writing where allowed: NFS grants an exclusive lock only on a
    // descriptor open for writing.
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    fd = ::open(where.c_str(), O_RDWR | kFlags);
    if (fd < 0 && errno != ENOENT) fd = ::open(where.c_str(), O_RDONLY | kFlags);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != device || opened.st_ino != inode) {
        // Removed or replaced between the look and the open: as if not found,
        // for the caller to look again.
        if (fd >= 0 || errno == ENOENT) found = Kind::Missing;
        return;
    }
    written = timeOf(opened.st_mtim);
    readWhole = readBounded(fd, bytes);
    if (!readWhole) return;
    if (auto owner = HoldOwner::parse(bytes)) {
        named = std::move(*owner);
        found = Kind::Hold;
    }
}

// Every hold and mark begins so and ends with its "since=" line
// (HoldOwner::text): a file that has that line whole is written to its end.
bool HoldFile::unfinished() const {
    constexpr std::string_view kStart = "stamp=";
    const bool begun = bytes.starts_with(kStart) || kStart.starts_with(bytes);
    const bool ended = bytes.find("\nsince=") != std::string::npos && bytes.ends_with('\n');
    return found == Kind::Unreadable && readWhole && begun && !ended;
}

std::optional<std::chrono::system_clock::time_point> HoldFile::modifiedOf(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return std::nullopt;
    return timeOf(info.st_mtim);
}

// Read on a start's call thread and let go of wherever its last owner is:
// closed on that thread, never on the start's (startCalls::close).
HoldFile::~HoldFile() {
    if (fd >= 0) startCalls::close(fd);
}

bool HoldFile::stillNamed() const {
    return found != Kind::Missing && namesEntry(where, device, inode);
}

bool HoldFile::unchanged() const { return unchangedAt(where); }

bool HoldFile::sameAs(const HoldFile& other) const {
    return found != Kind::Missing && found == other.found && device == other.device &&
           inode == other.inode && bytes == other.bytes;
}

bool HoldFile::unchangedAt(const std::filesystem::path& name) const {
    std::string now;
    return fd >= 0 && namesEntry(name, device, inode) && readThroughName(name, now) && now == bytes;
}

bool HoldFile::readThroughName(const std::filesystem::path& name, std::string& text,
                               struct stat* opened) {
    const int named = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (named < 0) return false;
    const bool read =
        (opened == nullptr || ::fstat(named, opened) == 0) && readBounded(named, text);
    ::close(named);
    return read;
}

// Looked at with an exclusive lock, so that a shared one counts too; with a
// shared lock where the exclusive one cannot be had on this descriptor (NFS,
// a file this user may only read).
HoldFile::Lock HoldFile::lockOfOthers() const {
    Lock lock = tryLock(fd, LOCK_EX);
    if (lock == Lock::Unsupported) lock = tryLock(fd, LOCK_SH);
    if (lock == Lock::Taken) ::flock(fd, LOCK_UN);
    return lock;
}

HoldFile::Lock HoldFile::lockSoon(int file) {
    constexpr int kTries = 40;
    constexpr auto kPause = std::chrono::milliseconds(5);
    Lock lock = tryLock(file, LOCK_EX);
    for (int attempt = 0; lock == Lock::Busy && attempt < kTries; ++attempt) {
        std::this_thread::sleep_for(kPause);
        lock = tryLock(file, LOCK_EX);
    }
    return lock;
}

HoldFile::Lock HoldFile::tryLock(int file, int operation) {
    if (file < 0) return Lock::Unsupported;
    while (::flock(file, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
    }
    return Lock::Taken;
}

}  // namespace platform

#pragma once

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/hold/HoldOwner.h"

namespace platform {

// A database folder's hold file or a removal mark (DatabaseHold) as found,
// read within a small bound and without ever waiting: only a regular file
// (no link, folder, pipe or device) of at most kMaxBytes is opened, without
// blocking, and read. Anything else, and a file that names no owner, is
// unreadable: nothing can tell whether its program still uses the folder.
// The file stays open while the object lives, for reading and writing
// where allowed (NFS binds an exclusive lock only through such a
// descriptor), so that its kernel lock (flock) can be tried and its name
// checked against the file read. It is closed on the thread of the start's
// calls (StartCalls.h), wherever the object ends.
class HoldFile {
public:
    static constexpr std::size_t kMaxBytes = 4096;
    enum class Kind { Missing, Unreadable, Hold };
    enum class Lock { Taken, Busy, Unsupported };

    explicit HoldFile(std::filesystem::path path);
    ~HoldFile();
    HoldFile(const HoldFile&) = delete;
    HoldFile& operator=(const HoldFile&) = delete;

    Kind kind() const { return found; }
    const std::filesystem::path& path() const { return where; }
    // For Kind::Hold: the program named, the file's bytes, when last written.
    const HoldOwner& owner() const { return named; }
    const std::string& text() const { return bytes; }
    std::chrono::system_clock::time_point modified() const { return written; }

    // Unreadable as found, yet what a hold or mark is while it is written in
    // place: an empty file, or the beginning of a hold without its end.
    bool unfinished() const;
    // The open file (for a regular file of at most kMaxBytes), else -1.
    int descriptor() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    // Whether the name still names the entry found (device and inode): no
    // other program removed or replaced it since.
    bool stillNamed() const;
    // Whether it is still named and still holds the bytes read.
    bool unchanged() const;
    // Whether `other` was read from the same entry with the same bytes.
    bool sameAs(const HoldFile& other) const;
    // Whether `name` names this file (it was renamed there) with the bytes
    // read. The bytes are read again through the name: a network folder
    // that keeps node numbers by name (sshfs) gives a file put in the place
    // of this one this one's number, and this object's descriptor still
    // reads the file it opened, so neither would tell them apart.
    bool unchangedAt(const std::filesystem::path& name) const;
    // What `name` holds now, read through it within kMaxBytes; `opened`, when
    // given, receives what fstat says of the file read. False when it cannot
    // be opened or read, or holds more.
    static bool readThroughName(const std::filesystem::path& name, std::string& text,
                                struct stat* opened = nullptr);
    // Whether another open of the file keeps a kernel lock on it, shared or
    // exclusive, looked at with a lock let go at once: Busy when one does
    // (whatever it holds, such a file is in use by a live process),
    // Unsupported where the file system has no locks (or the entry was not
    // opened), Taken when it is free.
    Lock lockOfOthers() const;
    bool lockedElsewhere() const { return lockOfOthers() == Lock::Busy; }
    // The exclusive lock, without waiting, kept until the object ends: Busy
    // while another open of the file holds a lock, Unsupported where the
    // file system refuses flock (and for a file not opened).
    Lock tryLockExclusive() const { return tryLock(fd, LOCK_EX); }
    // The same on any open file, `operation` LOCK_SH or LOCK_EX.
    static Lock tryLock(int file, int operation);
    // The exclusive lock, kept: other programs looking at a hold file hold
    // its lock for a moment only, so a busy lock is tried again for a little
    // while. Busy when it stays taken.
    static Lock lockSoon(int file);
    // When an open file was last written; nothing when it cannot be told.
    static std::optional<std::chrono::system_clock::time_point> modifiedOf(int file);

private:
    std::filesystem::path where;
    Kind found = Kind::Missing;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string bytes;
    bool readWhole = false;
    HoldOwner named;
    std::chrono::system_clock::time_point written;
};

}  // namespace platform

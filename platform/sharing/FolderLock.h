#pragma once

#include <chrono>
#include <filesystem>
#include <utility>

// An exclusive lock on a folder (flock on the folder itself, so no lock file
// is left behind) held for the life of the object: programs that read a
// file of the folder, change it and write it back take turns, so that none
// writes over a change it has not read. The study database has one program
// at a time (DatabaseHold), program or tool; this lock is the second line,
// which tests that open one folder from two databases rely on.
//
// Locks of one process on the same folder nest, whatever the path's
// spelling (the folder is known by device and inode); the lock is let go
// when the outermost ends. A folder that cannot be opened is not locked (its
// files cannot be written either). A file system that refuses flock (some
// NFS, CIFS and FUSE mounts) leaves the folder unlocked with a logged
// warning, once per folder and process: with one program per database the
// lock is not what keeps two programs apart. The wait is bounded: a lock
// another program keeps past `waitLimit` (one stopped while it holds it)
// throws EHolterError, translated: the folder is in use by another
// program. One thread only.
//
// Every call on the folder (its open, the look at it, each try of the lock,
// never a lock that waits, and its close) goes through the door
// (HeldCalls.h): from the window's thread, a held folder that does not
// answer holds another thread, and the lock throws EFolderUnreachable
// within the operation's bound (WriteOperation.h); a lock that another
// program keeps is tried again every few hundredths of a second, each try
// answered at once. The pauses between the tries of a held folder are
// waits of the operation like any other (heldFolders::pauseBeforeTrying):
// past a second in all the window is painted and told that the folder is
// in use by another program, and they count against the operation's bound,
// which ends the wait too when it ends sooner than `waitLimit`.
namespace platform {

class FolderLock {
public:
    static constexpr std::chrono::milliseconds kWaitLimit{10000};

    explicit FolderLock(const std::filesystem::path& folder,
                        std::chrono::milliseconds waitLimit = kWaitLimit);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    void release();

    std::pair<unsigned long long, unsigned long long> key;  // device, inode
    bool held = false;
};

}  // namespace platform

#pragma once

#include <filesystem>
#include <string>

// An exclusive lock on a folder (flock on the folder itself, so no lock file
// is left behind) held for the life of the object: programs that read a
// file of the folder, change it and write it back take turns, so that none
// writes over a change it has not read. Locks of one process on the same
// folder nest; the lock is let go when the outermost ends. A folder that
// cannot be opened is not locked (its files cannot be written either).
// One thread only.
namespace platform {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::string key;
};

}  // namespace platform

#pragma once

#include <QString>
#include <atomic>
#include <memory>

class QLockFile;

namespace platform {

// A lock file that one process at a time holds, taken when made and held
// for the object's life. The system releases it when the process dies, and
// a lock left by a dead process is taken over. Its holder may mark that it
// is ending (a file beside the lock naming its process): a process that
// waits on a folder that stopped answering may stay for a while after its
// windows are gone, and a new start then says so rather than that the
// program runs. markEnding may be called from any thread, the rest from
// the thread that made the object.
class InstanceLock {
public:
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another running process holds the lock. Any other failure
    // to take it (no folder, no permission) counts as not held elsewhere.
    bool heldElsewhere() const { return elsewhere; }
    // True when the process that holds the lock elsewhere marked that it is
    // ending.
    bool endingElsewhere() const;
    // Marks that this process, the holder, is ending; the mark is removed
    // with the object. Nothing when it holds no lock, nor when the mark
    // cannot be written (the start that meets it then says the program runs);
    // once only.
    void markEnding();

private:
    std::unique_ptr<QLockFile> lock;
    QString endingMark;
    bool elsewhere = false;
    std::atomic<bool> marked{false};
};

}  // namespace platform

#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// A lock file that one process at a time holds, taken when made and held
// for the object's life. The system releases it when the process dies, and
// a lock left by a dead process is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another running process holds the lock. Any other failure
    // to take it (no folder, no permission) counts as not held elsewhere.
    bool heldElsewhere() const { return elsewhere; }

private:
    std::unique_ptr<QLockFile> lock;
    bool elsewhere = false;
};

}  // namespace platform

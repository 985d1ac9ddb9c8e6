#pragma once

#include <QString>

#include "platform/qtcore/InstanceLock.h"

// The one-program-per-user guard: a lock file
// "Ravudu.ReridavoZuvoru.Instance.lock" in $XDG_RUNTIME_DIR (else the temp
// folder), taken before any window or database exists and held for the
// process's life. The system releases it when the process dies, and a lock
// left by a dead process is taken over.
class TSingleInstance {
public:
    TSingleInstance();
    // True when another running process holds the lock. Any other failure
    // to take it (no folder, no permission) lets the program start.
    bool anotherRunning() const { return lock.heldElsewhere(); }
    // True when that other process is ending (markEnding): it may stay a
    // while, waiting on a database folder that does not answer.
    bool anotherEnding() const { return lock.endingElsewhere(); }
    // This process is ending: a start from now on is told so.
    void markEnding() { lock.markEnding(); }
    static QString lockPath();

private:
    platform::InstanceLock lock;
};

#include "platform/qtcore/InstanceLock.h"

#include <QLockFile>

namespace platform {

InstanceLock::InstanceLock(const QString& path) : lock(std::make_unique<QLockFile>(path)) {
    lock->setStaleLockTime(0);  // only a dead owner makes it stale
    elsewhere = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
}

InstanceLock::~InstanceLock() = default;

}  // namespace platform

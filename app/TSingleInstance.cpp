/*
 * Finds out whether another instance is running by trying to take a lock file, which is then held
 * for as long as this object lives.
 */
#include "app/TSingleInstance.h"

#include <QDir>

QString TSingleInstance::lockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable or a missing folder leads to the temporary folder instead.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + QStringLiteral("/Ravudu.ReridavoZuvoru.Instance.lock");
}

TSingleInstance::TSingleInstance() : lock_(std::make_unique<QLockFile>(lockPath())) {
    lock_->setStaleLockTime(0);  // only a dead owner makes it stale
    // Tries once without waiting. Only a lock held by someone else counts: an error such as a
    // missing permission leaves anotherRunning_ false.
    anotherRunning_ = !lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError;
}

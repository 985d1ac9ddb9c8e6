#include "app/shell/TSingleInstance.h"

#include <QDir>

QString TSingleInstance::lockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + QStringLiteral("/Ravudu.ReridavoZuvoru.Instance.lock");
}

TSingleInstance::TSingleInstance() : lock(std::make_unique<QLockFile>(lockPath())) {
    lock->setStaleLockTime(0);  // only a dead owner makes it stale
    heldElsewhere = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
}

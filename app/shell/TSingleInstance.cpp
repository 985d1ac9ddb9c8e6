/*
 * Builds the instance lock on a path in XDG_RUNTIME_DIR, or in the temp folder when that is unset
 * or missing.
 */
#include "app/shell/TSingleInstance.h"

#include <QDir>

QString TSingleInstance::lockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + QStringLiteral("/Ravudu.ReridavoZuvoru.Instance.lock");
}

TSingleInstance::TSingleInstance() : lock(lockPath()) {}

#include "platform/qtcore/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace platform {
namespace {

// The mark names the ending process as the lock file does, by its id.
QByteArray processId() { return QByteArray::number(QCoreApplication::applicationPid()); }

}  // namespace

InstanceLock::InstanceLock(const QString& path)
    : lock(std::make_unique<QLockFile>(path)), endingMark(path + QStringLiteral(".ending")) {
    lock->setStaleLockTime(0);  // only a dead owner makes it stale
    elsewhere = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
}

InstanceLock::~InstanceLock() {
    if (marked) QFile::remove(endingMark);
}

// A mark left by an ended holder names another process than the one that
// holds the lock now.
bool InstanceLock::endingElsewhere() const {
    qint64 holder = 0;
    QString host;
    QString application;
    if (!elsewhere || !lock->getLockInfo(&holder, &host, &application)) return false;
    QFile mark(endingMark);
    return mark.open(QIODevice::ReadOnly) && mark.readAll().trimmed() == QByteArray::number(holder);
}

void InstanceLock::markEnding() {
    if (!lock->isLocked() || marked.exchange(true)) return;
    QSaveFile mark(endingMark);
    if (mark.open(QIODevice::WriteOnly) && mark.write(processId()) > 0) mark.commit();
}

}  // namespace platform

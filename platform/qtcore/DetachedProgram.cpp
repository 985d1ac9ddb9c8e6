/*
 * Starts a detached process through QProcess, handing over each argument as a separate string.
 */
#include "platform/qtcore/DetachedProgram.h"

#include <QProcess>

namespace platform {

bool startDetachedProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace platform

/*
 * Writes wall-clock marks at debug level to a category whose default threshold is warning, so they
 * need a logging rule to appear.
 */
#include "app/shell/WaitShownLog.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(waitShownLog, "reridavo.wait.shown", QtWarningMsg)

namespace waitShown {

void note(const char* what) {
    if (!waitShownLog().isDebugEnabled()) return;
    const double seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    qCDebug(waitShownLog).noquote() << QString::number(seconds, 'f', 3) << what;
}

}  // namespace waitShown

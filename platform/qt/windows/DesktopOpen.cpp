/*
 * Passes the URL to QDesktopServices and returns its success flag unchanged.
 */
#include "platform/qt/windows/DesktopOpen.h"

#include <QDesktopServices>

namespace platform {

bool openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace platform

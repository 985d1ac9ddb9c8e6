/*
 * Pushes onto Qt's stack of override cursors and pops it, so nested guards pair up.
 */
#include "platform/qt/wait/WaitCursor.h"

#include <QApplication>

namespace platform {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace platform

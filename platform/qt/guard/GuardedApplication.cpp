/*
 * Sends events through one try block, so that a handler's exception ends in an error box.
 */
#include "platform/qt/guard/GuardedApplication.h"

#include "platform/qt/guard/SlotGuard.h"
#include "platform/text/Translation.h"

namespace platform {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return deliver(*this, receiver, event);
}

bool GuardedApplication::deliver(QApplication& application, QObject* receiver, QEvent* event) {
    try {
        // The qualified call bypasses a virtual override such as notify above, which would recurse
        // endlessly.
        return application.QApplication::notify(receiver, event);
    } catch (...) {
        showCaughtError({std::string(), platform::translate("error no especificado")});
    }
    return false;
}

}  // namespace platform

#pragma once

#include <QApplication>

namespace platform {

// The program's application object and its last exception boundary: an
// exception that an event handler or a slot let through is shown through the
// message service (guardSlot) and the event counts as not handled, so the
// program keeps running instead of ending in Qt's event loop. Slots have
// their own guard (guarded, guardSlot); this catches what none of them did.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // QApplication's delivery of `event` to `receiver` behind the boundary.
    static bool deliver(QApplication& application, QObject* receiver, QEvent* event);
};

}  // namespace platform

/*
 * Notes when the last mouse, key, shortcut or touch event came by filtering the application's
 * events, and since() returns that time while it is recent.
 */
#include "app/shell/TUserAct.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/qt/wait/ServedWait.h"

// The application object must exist before this one.
TUserAct::TUserAct() { QCoreApplication::instance()->installEventFilter(this); }

std::optional<TUserAct::Clock::time_point> TUserAct::since(Clock::duration within) const {
    if (!came || Clock::now() - *came > within) return std::nullopt;
    return came;
}

// A key that is a shortcut (F7, a menu's) comes as a shortcut alone.
bool TUserAct::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
            if (!platform::ServedWait::waiting()) came = Clock::now();
            break;
        default:
            break;
    }
    // False lets the event travel on to its receiver.
    return false;
}

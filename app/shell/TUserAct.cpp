#include "app/shell/TUserAct.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include "platform/qt/wait/ServedWait.h"

TUserAct::TUserAct() {
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (!platform::ServedWait::waiting()) came.reset();
            });
}

// The first of an act's events counts: a double click's second press is
// the same act. A key that is a shortcut (F7, a menu's) comes as a shortcut
// alone.
bool TUserAct::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
            if (!came && !platform::ServedWait::waiting()) came = Clock::now();
            break;
        default:
            break;
    }
    return false;
}

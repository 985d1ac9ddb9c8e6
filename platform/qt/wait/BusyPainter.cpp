#include "platform/qt/wait/BusyPainter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QExposeEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/BusyWindow.h"

namespace platform {

// Each pass of the event loop paints what waits to be painted: the windows
// are due only once it has not run for a while.
BusyPainter::BusyPainter(std::function<void()> workedLong)
    : workedLong(std::move(workedLong)), painted(std::chrono::steady_clock::now()) {
    const auto loopRan = [this] { painted = std::chrono::steady_clock::now(); };
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, loopRan);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, loopRan);
    busyWindow::setPainter([this] { paintIfDue(); });
}

BusyPainter::~BusyPainter() { busyWindow::setPainter({}); }

bool BusyPainter::widgetPaints() {
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget* widget) {
        return widget->testAttribute(Qt::WA_WState_InPaintEvent);
    });
}

// What changed is painted, and what may have been uncovered is shown
// again, nothing more: every window shown is given the expose the window
// system would give it for its whole area, which paints the widgets asked
// to paint (update) and then copies the window's picture, kept whole in its
// backing store, to the screen. A window system without a copy of what
// covered a window (X11: a file dialog just closed) leaves that part blank
// until then, and its own expose waits unread with the user's input.
// A widget's own paint that takes long (its reads made through the door)
// is not painted over: the windows are painted once it ends.
void BusyPainter::paintIfDue() {
    if (painting || QThread::currentThread() != thread()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - painted < kPace || widgetPaints()) return;
    const QScopedValueRollback nested(painting, true);
    if (workedLong) workedLong();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QWindow* shown = window->windowHandle();
        if (!window->isVisible() || shown == nullptr || !shown->isExposed()) continue;
        QExposeEvent expose(QRegion(window->rect()));
        QCoreApplication::sendEvent(shown, &expose);
    }
    painted = std::chrono::steady_clock::now();
}

}  // namespace platform

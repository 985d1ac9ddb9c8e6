#include "platform/qt/BusyPainter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "platform/BusyWindow.h"

namespace platform {

// Each pass of the event loop paints what waits to be painted: the windows
// are due only once it has not run for a while.
BusyPainter::BusyPainter() : painted(std::chrono::steady_clock::now()) {
    const auto loopRan = [this] { painted = std::chrono::steady_clock::now(); };
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, loopRan);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, loopRan);
    busyWindow::setPainter([this] { paintIfDue(); });
}

BusyPainter::~BusyPainter() { busyWindow::setPainter({}); }

// Every widget shown is asked, not only the windows: a window painted again
// leaves out its children that fill their own background, which a window
// system without a copy of what it covered (X11) would leave showing
// whatever was last over them (a file dialog just closed).
// A widget's own paint that takes long (its reads made through the door)
// is not painted over: the windows are painted once it ends.
void BusyPainter::paintIfDue() {
    if (painting || QThread::currentThread() != thread()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - painted < kPace) return;
    const QWidgetList widgets = QApplication::allWidgets();
    if (std::any_of(widgets.begin(), widgets.end(), [](const QWidget* widget) {
            return widget->testAttribute(Qt::WA_WState_InPaintEvent);
        }))
        return;
    const QScopedValueRollback nested(painting, true);
    for (QWidget* widget : widgets)
        if (widget->isVisible()) widget->update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    painted = std::chrono::steady_clock::now();
}

}  // namespace platform

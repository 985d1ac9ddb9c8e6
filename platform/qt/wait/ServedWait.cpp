#include "platform/qt/wait/ServedWait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <algorithm>
#include <deque>
#include <utility>

#include "platform/qt/wait/BusyPainter.h"

namespace platform {

namespace {

// What a person does to the program, as opposed to what the window system
// tells it (exposure, focus, the pointer's moves, which change nothing).
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// A queued call that came due during a wait, to be run after it.
struct HeldCall {
    QPointer<QObject> context;
    std::function<void()> call;
};

// The state of the window's thread: one wait at a time.
bool waitOn = false;
// The calls held, in the order they came due. Once one is held, every later
// one joins them until the run after the wait has run them all, so that a
// call that came due after the wait never overtakes one held in it.
std::deque<HeldCall>& heldCalls() {
    static std::deque<HeldCall> held;
    return held;
}
bool runPosted = false;

void postHeldCalls();

// Runs the calls held, first come first. The run of the rest is posted
// before each call, so that a call that opens an event loop of its own (a
// message box, a modal dialog) has the rest run inside it, in their order,
// and one that throws leaves them to that run; a call that waits in its
// turn holds the rest again, and that wait's end runs them.
void runHeldCalls() {
    runPosted = false;
    while (!waitOn && !heldCalls().empty()) {
        HeldCall held = std::move(heldCalls().front());
        heldCalls().pop_front();
        postHeldCalls();
        if (!held.context.isNull()) held.call();
    }
}

void postHeldCalls() {
    if (runPosted || heldCalls().empty()) return;
    runPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &runHeldCalls, Qt::QueuedConnection);
}

// Under Wayland the window system is read through a socket notifier of its
// own: the program's are held only elsewhere.
QEventLoop::ProcessEventsFlags passFlags(ServedWait::Input input) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers;
    if (input == ServedWait::Input::Kept) flags |= QEventLoop::ExcludeUserInputEvents;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        flags |= QEventLoop::ExcludeSocketNotifiers;
    return flags;
}

}  // namespace

ServedWait::ServedWait() {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { askHeldCloses(); });
}

ServedWait::~ServedWait() {
    if (waitOn) release();
}

void ServedWait::allow(QWidget* part, Keys taken) {
    allowed = part;
    keys = std::move(taken);
}

bool ServedWait::waiting() { return waitOn; }

void ServedWait::serve(Input input) {
    if (serving || BusyPainter::widgetPaints()) return;
    waitOn = true;
    const QScopedValueRollback nested(serving, true);
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(passFlags(input));
    QCoreApplication::instance()->removeEventFilter(this);
}

void ServedWait::release(Input input) {
    if (!waitOn) return;
    allow(nullptr);
    if (input == Input::Dropped) serve();
    waitOn = false;
    // What was kept is read at the loop's next pass: under X11 Qt keeps it
    // aside (a window manager's close among it) and reads it again only
    // once woken, which the X server's next event would do, maybe never.
    if (input == Input::Kept) QAbstractEventDispatcher::instance()->wakeUp();
    postHeldCalls();
}

void ServedWait::afterWaits(QObject& context, std::function<void()> call) {
    QMetaObject::invokeMethod(
        &context,
        [context = QPointer<QObject>(&context), call = std::move(call)]() mutable {
            if (QThread::currentThread() == QCoreApplication::instance()->thread() &&
                (waitOn || !heldCalls().empty()))
                heldCalls().push_back({context, std::move(call)});
            else
                call();
        },
        Qt::QueuedConnection);
}

bool ServedWait::isAllowed(const QObject* watched) const {
    const QWidget* part = allowed.data();
    if (part == nullptr || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget == part || part->isAncestorOf(widget);
}

// A window of the program asked to close (by the window manager, or its
// own X) keeps open until the road is over; the notice's own window too,
// which goes with the wait.
bool ServedWait::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        event->ignore();
        auto* window = static_cast<QWidget*>(watched);
        if (!isAllowed(window) && std::find(closes.begin(), closes.end(), window) == closes.end())
            closes.emplace_back(window);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride && !isAllowed(watched)) {
        // No shortcut of the program: the key goes to the widget, which
        // drops it.
        event->accept();
        return true;
    }
    if (!isUserInput(event->type())) return false;
    return holdsInput(watched, event);
}

// Input comes to a window first, which hands it to the widget it is for:
// it is judged there. What is dropped counts as taken, so that it goes to
// no widget under it (a drop is refused).
bool ServedWait::holdsInput(QObject* watched, QEvent* event) {
    if (watched->isWindowType() && event->type() != QEvent::Shortcut) return false;
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool taken = isKey && keys && keys(static_cast<const QKeyEvent&>(*event));
    if (!taken && isAllowed(watched)) return false;
    const bool isDrop = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                        event->type() == QEvent::Drop;
    event->setAccepted(!isDrop);
    return true;
}

void ServedWait::askHeldCloses() {
    if (closes.empty() || waitOn || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return;
    for (const QPointer<QWidget>& window : std::exchange(closes, {}))
        if (!window.isNull() && window->isVisible()) window->close();
}

}  // namespace platform

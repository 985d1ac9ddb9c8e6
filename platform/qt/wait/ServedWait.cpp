#include "platform/qt/wait/ServedWait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/wait/BusyPainter.h"
#include "platform/qt/wait/PostedQueue.h"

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

// What tells the program of the pointer, or of a change it needs not hear
// of while nothing of it runs: dropped.
bool isDropped(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::DragLeave:
        case QEvent::ToolTip:
        case QEvent::StatusTip:
        case QEvent::WhatsThis:
        case QEvent::FocusAboutToChange:
        case QEvent::ActivationChange:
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

// An event held during a wait, delivered after it once for its object and
// kind however many came: what the first said of the state before.
struct HeldEvent {
    QPointer<QObject> object;
    QEvent::Type type;
    QSize oldSize;
    QPoint oldPlace;
    Qt::WindowStates oldStates;
    Qt::FocusReason reason = Qt::OtherFocusReason;
};

// A window's close held, and the modal dialogs up when it came, the top one
// first: another one up before it is asked, not one opened over those, was
// the user's answer, which settles it.
struct HeldClose {
    QPointer<QWidget> window;
    std::vector<QPointer<QWidget>> dialogsThen;
};

// The state of the window's thread: one wait at a time.
bool waitOn = false;
// The mouse's buttons held down as the wait began: the release of one is
// the end of a click the user began before it, taken after the wait.
Qt::MouseButtons pressedBefore;

// Whether `release` lets go of a button pressed before the wait: the widget
// it comes to had the press (Qt sends a release where the press went).
bool isReleaseOfAPressBefore(const QEvent& release) {
    const Qt::MouseButton button = static_cast<const QMouseEvent&>(release).button();
    if (!pressedBefore.testFlag(button)) return false;
    pressedBefore &= ~button;
    return true;
}

// The calls held, in the order they came due. Once one is held, every later
// one joins them until the run after the wait has run them all, so that a
// call that came due after the wait never overtakes one held in it.
std::deque<HeldCall>& heldCalls() {
    static std::deque<HeldCall> held;
    return held;
}
// The events held and not delivered yet.
std::vector<std::shared_ptr<HeldEvent>>& heldEvents() {
    static std::vector<std::shared_ptr<HeldEvent>> held;
    return held;
}
std::vector<HeldClose>& heldCloses() {
    static std::vector<HeldClose> held;
    return held;
}
bool runPosted = false;

void postHeldCalls();

// How long the calls held wait for a window of the program to be put on
// the screen (FirstPicture): a window manager maps a new window within a
// small part of it, even on a busy machine.
constexpr std::chrono::milliseconds kFirstPictureAwaited{1000};

// A window of the program shown that the window system has not put on the
// screen yet (not minimized), whose first picture is still to be drawn: a
// dialog the road that waited opened as the wait ended, with what it says
// of the wait.
QWindow* windowComing() {
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        QWindow* window = shown->windowHandle();
        if (shown->isVisible() && window != nullptr && !window->isExposed() &&
            !shown->isMinimized())
            return window;
    }
    return nullptr;
}

// Has the calls held run once `window` is put on the screen and has drawn
// its first picture (its exposure handled), or, at the latest,
// kFirstPictureAwaited later: a call held may wait again (a read set off
// by the focus given back), and a window exposed inside that wait would
// show nothing but what lay under it until that wait is over. A window
// the window system kept off the screen that long is not waited for again
// until it has been on it.
class FirstPicture : public QObject {
public:
    // Whether the calls held wait for a window's first picture now; one at
    // a time.
    static bool awaited() {
        static QPointer<FirstPicture> awaiting;
        std::erase_if(givenUp(), [](const QPointer<QWindow>& window) {
            return window.isNull() || window->isExposed();
        });
        if (!awaiting.isNull() && !awaiting->over) return true;
        QWindow* coming = windowComing();
        if (coming == nullptr ||
            std::find(givenUp().begin(), givenUp().end(), coming) != givenUp().end())
            return false;
        awaiting = new FirstPicture(*coming);
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) done();
        return false;
    }

private:
    // Its own: a window closed or deleted before it showed ends it by the
    // time alone.
    explicit FirstPicture(QWindow& window) : QObject(QCoreApplication::instance()) {
        window.installEventFilter(this);
        QTimer::singleShot(kFirstPictureAwaited, this, [this, awaited = QPointer(&window)] {
            givenUp().emplace_back(awaited);
            done();
        });
    }
    static std::vector<QPointer<QWindow>>& givenUp() {
        static std::vector<QPointer<QWindow>> windows;
        return windows;
    }
    // The calls held run at the next pass, once the exposure is handled.
    void done() {
        if (over) return;
        over = true;
        deleteLater();
        postHeldCalls();
    }

    bool over = false;
};

// Has the closes held asked again once the popup or modal dialog it watches
// is hidden, however the event loop runs then (one that never blocks too).
class AskedOnceHidden : public QObject {
public:
    using QObject::QObject;
    static void watch(QWidget& shown) {
        static QPointer<AskedOnceHidden> asker;
        if (asker.isNull()) asker = new AskedOnceHidden(QCoreApplication::instance());
        shown.installEventFilter(asker);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            postHeldCalls();
        }
        return false;
    }
};

// The modal dialogs up now, the top one first, each over the next.
std::vector<QPointer<QWidget>> modalDialogs() {
    std::vector<QPointer<QWidget>> up;
    for (QWidget* dialog = QApplication::activeModalWidget(); dialog != nullptr;
         dialog = dialog->parentWidget())
        if (dialog->isWindow() && dialog->isModal()) up.emplace_back(dialog);
    return up;
}

// Whether `modal` is one of `dialogs` or lies over one (a box it opened).
bool isOver(const std::vector<QPointer<QWidget>>& dialogs, const QWidget* modal) {
    for (; modal != nullptr; modal = modal->parentWidget())
        if (std::find(dialogs.begin(), dialogs.end(), modal) != dialogs.end()) return true;
    return false;
}

// Settles the closes held that a modal dialog shown since came up after,
// but one over a dialog up when they came (a box of that dialog's): the
// user's answer to it is the answer to them. Told as the dialog shows,
// since it may be answered before the closes are next asked (while the
// calls held wait, say).
class SettledByADialog : public QObject {
public:
    using QObject::QObject;
    static void watch() {
        static QPointer<SettledByADialog> settler;
        if (settler.isNull()) settler = new SettledByADialog(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(settler);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || waitOn || !watched->isWidgetType()) return false;
        const auto* shown = static_cast<const QWidget*>(watched);
        if (!shown->isWindow() || !shown->isModal()) return false;
        std::erase_if(heldCloses(), [shown](const HeldClose& close) {
            return !isOver(close.dialogsThen, shown);
        });
        if (heldCloses().empty()) QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
};

// Asks the closes held once the road is over: no wait, no call held, no
// modal dialog or popup up, and no event loop of one left (a dialog's loop
// may pass once more after the dialog is gone, before the road that ran it
// goes on); one held before a modal dialog the user answered since came up
// is settled by that answer.
void askHeldCloses() {
    if (heldCloses().empty() || waitOn || !heldCalls().empty()) return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        AskedOnceHidden::watch(*popup);
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    const bool roadOver = modal == nullptr && QThread::currentThread()->loopLevel() <= 1;
    std::vector<HeldClose> asked;
    for (HeldClose& close : std::exchange(heldCloses(), {})) {
        if (close.window.isNull()) continue;
        if (roadOver)
            asked.push_back(std::move(close));
        else if (modal == nullptr || isOver(close.dialogsThen, modal))
            heldCloses().push_back(std::move(close));
    }
    if (!heldCloses().empty() && modal != nullptr) AskedOnceHidden::watch(*modal);
    for (const HeldClose& close : asked)
        if (!close.window.isNull() && close.window->isVisible()) close.window->close();
}

// Runs the calls held, first come first. The run of the rest is posted
// before each call, so that a call that opens an event loop of its own (a
// message box, a modal dialog) has the rest run inside it, in their order,
// and one that throws leaves them to that run; a call that waits in its
// turn holds the rest again, and that wait's end runs them.
void runHeldCalls() {
    runPosted = false;
    if (!waitOn && !heldCalls().empty() && FirstPicture::awaited()) return;
    while (!waitOn && !heldCalls().empty()) {
        HeldCall held = std::move(heldCalls().front());
        heldCalls().pop_front();
        postHeldCalls();
        if (!held.context.isNull()) held.call();
    }
    askHeldCloses();
}

// What a wait takes out of the queue of posted events: a queued call (a
// queued or blocking-queued connection, invokeMethod, a worker's signal,
// Qt's own too), a QFutureWatcher's news, an event of the program's own
// kind. Not a deletion, which Qt sends only once the event loop that asked
// for it is left: one Qt sends during a wait is held as a copy (the filter).
bool isTaken(QEvent::Type type) {
    return type == QEvent::MetaCall || type == QEvent::FutureCallOut ||
           (type >= QEvent::User && type <= QEvent::MaxUser);
}

// Takes what is posted to the window's thread out of Qt's queue while a
// wait is on, and after it until what was held has run, so that it comes
// in its turn among the calls held. Its mark, posted first of all (no one
// else posts at its priority, and Qt puts what is posted later behind it),
// is sent before anything posted since the last take, whichever pass of Qt
// sends it, even one inside a handler: there what came since is taken, and
// the mark posted again. It also runs the calls held.
class PostedHold : public QObject {
public:
    static PostedHold& ofWindowsThread() {
        if (hold.isNull()) hold = new PostedHold(QCoreApplication::instance());
        return *hold;
    }
    // Takes what is posted now, and marks the head of what comes next.
    void take() {
        for (postedQueue::Taken& taken : postedQueue::take(*this, &takes)) {
            auto event = std::make_shared<std::unique_ptr<QEvent>>(std::move(taken.event));
            heldCalls().push_back({taken.receiver, [receiver = taken.receiver, event] {
                                       // Posted where its object has gone meanwhile, as
                                       // Qt moves an object's posted events with it.
                                       if (receiver->thread() == QThread::currentThread())
                                           QCoreApplication::sendEvent(receiver, event->get());
                                       else
                                           QCoreApplication::postEvent(receiver, event->release());
                                   }});
        }
        if (marked) return;
        marked = true;
        QCoreApplication::postEvent(this, new QEvent(kMark), INT_MAX);
    }
    void postRun() { QCoreApplication::postEvent(this, new QEvent(kRun)); }
    static bool isHold(const QObject* object) { return object == hold.data(); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == kRun) {
            runHeldCalls();
            return true;
        }
        if (event->type() != kMark) return QObject::event(event);
        marked = false;
        if (waitOn || !heldCalls().empty()) {
            take();
            if (!waitOn) postHeldCalls();
        }
        return true;
    }

private:
    using QObject::QObject;
    static bool takes(const QObject& receiver, const QEvent& event) {
        return &receiver != hold.data() && isTaken(event.type());
    }

    static inline QPointer<PostedHold> hold;
    static inline const QEvent::Type kMark = static_cast<QEvent::Type>(QEvent::registerEventType());
    static inline const QEvent::Type kRun = static_cast<QEvent::Type>(QEvent::registerEventType());
    bool marked = false;
};

void postHeldCalls() {
    if (runPosted || (heldCalls().empty() && heldCloses().empty())) return;
    runPosted = true;
    PostedHold::ofWindowsThread().postRun();
}

// The closes held are asked whenever the event loop is about to wait: once
// a dialog up when they came is gone and its loop left.
void askClosesWhenIdle() {
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (watched == dispatcher) return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), &askHeldCloses);
}

// Sends `event` to `object` as Qt would have.
void deliver(QObject& object, QEvent&& event) { QCoreApplication::sendEvent(&object, &event); }

// What a held event of `object` comes to once the wait is over: the
// window's new size, place and state taken by its widget (which reads them
// from its window), a paint and a layout made, a focus or an activation
// told where it stayed changed.
void deliverHeld(QObject& object, const HeldEvent& held) {
    auto* widget = object.isWidgetType() ? static_cast<QWidget*>(&object) : nullptr;
    auto* window = object.isWindowType() ? static_cast<QWindow*>(&object) : nullptr;
    switch (held.type) {
        case QEvent::Resize:
            if (window != nullptr)
                deliver(object, QResizeEvent(window->size(), held.oldSize));
            else if (widget != nullptr)
                deliver(object, QResizeEvent(widget->size(), held.oldSize));
            return;
        case QEvent::Move:
            if (window != nullptr)
                deliver(object, QMoveEvent(window->position(), held.oldPlace));
            else if (widget != nullptr)
                deliver(object, QMoveEvent(widget->pos(), held.oldPlace));
            return;
        case QEvent::WindowStateChange:
            deliver(object, QWindowStateChangeEvent(held.oldStates));
            return;
        case QEvent::Expose:
            if (window != nullptr && window->isExposed())
                deliver(object, QExposeEvent(QRegion(QRect(QPoint(0, 0), window->size()))));
            return;
        case QEvent::Paint:
            if (widget != nullptr) widget->update();
            return;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (widget != nullptr && widget->hasFocus() == (held.type == QEvent::FocusIn))
                deliver(object, QFocusEvent(held.type, held.reason));
            return;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (widget != nullptr &&
                widget->isActiveWindow() == (held.type == QEvent::WindowActivate)) {
                deliver(object, QEvent(held.type));
                deliver(object, QEvent(QEvent::ActivationChange));
            }
            return;
        default:
            deliver(object, QEvent(held.type));
    }
}

// Holds `event` of `object` for after the wait, with what it said of the
// state before, the first of its kind for the object only.
void hold(QObject& object, const QEvent& event) {
    auto& held = heldEvents();
    std::erase_if(held, [](const std::shared_ptr<HeldEvent>& one) { return one->object.isNull(); });
    if (std::any_of(held.begin(), held.end(), [&](const std::shared_ptr<HeldEvent>& one) {
            return one->object == &object && one->type == event.type();
        }))
        return;
    auto kept = std::make_shared<HeldEvent>();
    kept->object = &object;
    kept->type = event.type();
    if (event.type() == QEvent::Resize)
        kept->oldSize = static_cast<const QResizeEvent&>(event).oldSize();
    else if (event.type() == QEvent::Move)
        kept->oldPlace = static_cast<const QMoveEvent&>(event).oldPos();
    else if (event.type() == QEvent::WindowStateChange)
        kept->oldStates = static_cast<const QWindowStateChangeEvent&>(event).oldState();
    else if (event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut)
        kept->reason = static_cast<const QFocusEvent&>(event).reason();
    held.push_back(kept);
    heldCalls().push_back({&object, [kept] {
                               std::erase(heldEvents(), kept);
                               if (!kept->object.isNull()) deliverHeld(*kept->object, *kept);
                           }});
}

// The widget a window of the program shows, if it is one.
QWidget* widgetOf(const QWindow& window) {
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->windowHandle() == &window) return shown;
    return nullptr;
}

// No socket notifier of the window's thread serves the window system: X11's
// connection is read by a thread of Qt's own, and so is a Wayland display,
// whose events are dispatched at every pass of the loop as it wakes (the
// dispatcher's awake()), not through a notifier.
QEventLoop::ProcessEventsFlags passFlags(ServedWait::Input input) {
    QEventLoop::ProcessEventsFlags flags =
        QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers;
    if (input == ServedWait::Input::Kept) flags |= QEventLoop::ExcludeUserInputEvents;
    return flags;
}

// Work posted to an object that a copy of its event holds whole, should Qt
// send it during a wait: a deletion (a deleteLater, another thread's too),
// and what the wait takes but Qt sent early to its object (a QFutureWatcher's
// news, an event of the program's own kind). A queued call has no copy.
bool isPostedWork(QEvent::Type type) {
    return type == QEvent::DeferredDelete || (isTaken(type) && type != QEvent::MetaCall);
}

// Holds a copy of `event` of `object`, sent to it once the wait is over, in
// its turn among the calls held.
void holdPosted(QObject& object, const QEvent& event) {
    const std::shared_ptr<QEvent> copy(event.clone());
    heldCalls().push_back(
        {&object, [&object, copy] { QCoreApplication::sendEvent(&object, copy.get()); }});
}

}  // namespace

ServedWait::ServedWait() { askClosesWhenIdle(); }

ServedWait::~ServedWait() {
    if (waitOn) release();
}

void ServedWait::allow(QWidget* part, Keys taken) {
    allowed = part;
    keys = std::move(taken);
}

void ServedWait::paint(QWidget* part) { painted = part; }

bool ServedWait::waiting() { return waitOn; }

void ServedWait::holdClose(QWidget& window) {
    auto& closes = heldCloses();
    if (std::none_of(closes.begin(), closes.end(),
                     [&window](const HeldClose& held) { return held.window == &window; }))
        closes.push_back({&window, modalDialogs()});
    SettledByADialog::watch();
    askClosesWhenIdle();
}

void ServedWait::serve(Input input) {
    if (serving || BusyPainter::widgetPaints()) return;
    if (!waitOn) pressedBefore = QGuiApplication::mouseButtons();
    waitOn = true;
    const QScopedValueRollback nested(serving, true);
    PostedHold::ofWindowsThread().take();
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(passFlags(input));
    showParts();
    QCoreApplication::instance()->removeEventFilter(this);
}

void ServedWait::release(Input input) {
    if (!waitOn) return;
    allow(nullptr);
    if (input == Input::Dropped) serve();
    paint(nullptr);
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
            // Taken out of Qt's queue, it runs in its turn among those held;
            // one Qt sent to its object early meanwhile is held here.
            if (QThread::currentThread() == QCoreApplication::instance()->thread() && waitOn)
                heldCalls().push_back({context, std::move(call)});
            else
                call();
        },
        Qt::QueuedConnection);
}

std::vector<QPointer<QObject>> ServedWait::heldFor() {
    std::vector<QPointer<QObject>> objects;
    for (const HeldCall& held : heldCalls()) objects.push_back(held.context);
    return objects;
}

namespace {

bool isInside(const QWidget* part, const QObject* watched) {
    if (part == nullptr || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget == part || part->isAncestorOf(widget);
}

}  // namespace

bool ServedWait::isAllowed(const QObject* watched) const {
    return isInside(allowed.data(), watched);
}

bool ServedWait::isPainted(const QObject* watched) const {
    return isAllowed(watched) || isInside(painted.data(), watched);
}

// A window of the program asked to close (by the window manager, or its
// own X) keeps open until the road is over; the notice's own window too,
// which goes with the wait.
bool ServedWait::eventFilter(QObject* watched, QEvent* event) {
    if (PostedHold::isHold(watched)) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        event->ignore();
        auto* window = static_cast<QWidget*>(watched);
        if (!isAllowed(window)) holdClose(*window);
        return true;
    }
    if (type == QEvent::ShortcutOverride && !isAllowed(watched)) {
        // No shortcut of the program: the key goes to the widget, which
        // drops it.
        event->accept();
        return true;
    }
    // Under the glib dispatcher, which ignores ExcludeSocketNotifiers; the
    // notifier's socket stays ready, and it fires again after the wait.
    if (type == QEvent::SockAct || type == QEvent::SockClose) return true;
    if (isPostedWork(type)) {
        holdPosted(*watched, *event);
        return true;
    }
    if (isUserInput(type)) return holdsInput(watched, event);
    if (isPainted(watched)) return false;
    if (watched->isWindowType()) return holdsWindow(*static_cast<QWindow*>(watched), event);
    if (watched->isWidgetType()) return holdsWidget(*static_cast<QWidget*>(watched), event);
    return false;
}

// A window's new size, place or state is taken by its widget after the
// wait; meanwhile what it shows is what it last drew.
bool ServedWait::holdsWindow(QWindow& window, QEvent* event) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr || isPainted(widget)) return false;
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowStateChange:
            hold(window, *event);
            return true;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            if (window.isExposed()) showAsDrawn(*widget);
            hold(window, QEvent(QEvent::Expose));
            return true;
        default:
            return false;
    }
}

bool ServedWait::holdsWidget(QWidget& widget, QEvent* event) {
    if (isDropped(event->type())) return true;
    switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            hold(widget, QEvent(QEvent::UpdateRequest));
            return true;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Told to a window's widgets by the window.
            if (widget.isWindow()) hold(widget, *event);
            return true;
        case QEvent::Paint:
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            hold(widget, *event);
            return true;
        default:
            return false;
    }
}

// The parts painted during the wait are drawn over the window's picture,
// kept whole in its backing store; what is put on the screen is taken from
// there: no other widget paints. Returns where they were drawn.
QRegion ServedWait::drawParts(QWidget& window) {
    QBackingStore* store = window.backingStore();
    QRegion drawn;
    if (store == nullptr || store->size().isEmpty()) return drawn;
    // An allowed part that is the painted one or inside it (the notice, once
    // it offers Cancelar) is drawn with it, once.
    QWidget* const allowedApart =
        allowed && !isInside(painted.data(), allowed.data()) ? allowed.data() : nullptr;
    for (QWidget* part : {painted.data(), allowedApart}) {
        if (part == nullptr || part == &window || part->window() != &window || !part->isVisible())
            continue;
        const QRect place(part->mapTo(&window, QPoint(0, 0)), part->size());
        store->beginPaint(place);
        part->render(store->paintDevice(), place.topLeft());
        store->endPaint();
        drawn += place;
    }
    return drawn;
}

void ServedWait::showAsDrawn(QWidget& window) {
    drawParts(window);
    if (QBackingStore* store = window.backingStore(); store != nullptr && !store->size().isEmpty())
        store->flush(QRegion(QRect(QPoint(0, 0), store->size())), window.windowHandle());
}

// Whatever changed in them, the painted parts inside a window of the
// program are painted at each pass: their window's own paints wait.
void ServedWait::showParts() {
    for (QWidget* part : {painted.data(), allowed.data()}) {
        if (part == nullptr || part->isWindow() || isPainted(part->window())) continue;
        QWidget* window = part->window();
        const QRegion drawn = drawParts(*window);
        if (!drawn.isEmpty() && window->windowHandle() != nullptr &&
            window->windowHandle()->isExposed())
            window->backingStore()->flush(drawn, window->windowHandle());
        return;
    }
}

// Input comes to a window first, which hands it to the widget it is for:
// it is judged there. What is dropped counts as taken, so that it goes to
// no widget under it (a drop is refused).
bool ServedWait::holdsInput(QObject* watched, QEvent* event) {
    if (watched->isWindowType() && event->type() != QEvent::Shortcut) return false;
    if (event->type() == QEvent::MouseButtonRelease && isReleaseOfAPressBefore(*event)) {
        // Sent to the widget that had the press once the wait is over, in
        // its turn: the click is taken as made, once, and no button is left
        // down.
        holdPosted(*watched, *event);
        return true;
    }
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool taken = isKey && keys && keys(static_cast<const QKeyEvent&>(*event));
    if (!taken && isAllowed(watched)) return false;
    const bool isDrop = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                        event->type() == QEvent::Drop;
    event->setAccepted(!isDrop);
    return true;
}

}  // namespace platform

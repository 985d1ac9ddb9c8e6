#include "platform/qt/QueuedInputDrop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputEvent>
#include <QMouseEvent>
#include <memory>
#include <utility>

namespace platform {

namespace {

// What a person does to the program, as opposed to what the window system
// tells it (exposure, focus, the pointer's moves, which change nothing).
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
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
            return true;
        default:
            return false;
    }
}

// How far a stamp may fall outside the wait, the hold's start before it and
// now after it, and still be of the same clock: an event made before the
// wait waited in the queue for it, and one made after came already.
constexpr qint64 kClockSlack_ms = 10'000;

qint64 now_ms() {
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

}  // namespace

QueuedInputDrop::~QueuedInputDrop() {
    if (installed && QCoreApplication::instance() != nullptr) stop();
}

void QueuedInputDrop::hold() {
    endDraining();
    if (installed) return;
    QCoreApplication::instance()->installEventFilter(this);
    installed = true;
    heldSince = now_ms();
}

// Each pass of an event loop over the dispatcher, waiting for events or
// not, starts with one of its two signals (glib's), or with awake and then
// aboutToBlock before it waits (the Unix dispatcher's); a pass delivers the
// events posted and those the window system queued (with xcb first moved
// from its reader thread's queue, in the same pass). The pass under way at
// the release may have delivered part of them before it, and told one
// signal after it; at the fourth signal one whole pass has delivered every
// event queued before the release.
void QueuedInputDrop::release() {
    if (!installed || !draining.empty()) return;
    releasedAt = now_ms();
    const auto counted = [this, passes = std::make_shared<int>(0)] {
        if (++*passes == 4) stop();
    };
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    draining = {connect(dispatcher, &QAbstractEventDispatcher::awake, this, counted),
                connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, counted)};
}

// Events come in the order they were made: once one was made after the
// release, so was every one after it.
bool QueuedInputDrop::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type()) || aimedAtAllowed(watched, event)) return false;
    if (draining.empty() || madeBeforeRelease(*event).value_or(true)) return true;
    stop();
    return false;
}

// The window system's stamps are 32 bits of milliseconds (the X server's
// wrap after 49 days): compared as the difference from the release, cut to
// as many bits.
std::optional<bool> QueuedInputDrop::madeBeforeRelease(const QEvent& event) const {
    if (!event.isInputEvent()) return std::nullopt;
    const quint64 stamp = static_cast<const QInputEvent&>(event).timestamp();
    const qint64 sinceRelease =
        static_cast<qint32>(static_cast<quint32>(stamp) - static_cast<quint32>(releasedAt));
    const qint64 earliest = heldSince - releasedAt - kClockSlack_ms;
    const qint64 latest = now_ms() - releasedAt + kClockSlack_ms;
    if (sinceRelease < earliest || sinceRelease > latest) return std::nullopt;
    return sinceRelease < 0;
}

// A click comes to the window first, which hands it to the widget under the
// pointer.
bool QueuedInputDrop::aimedAtAllowed(QObject* watched, QEvent* event) const {
    if (allowed.isNull()) return false;
    if (watched == allowed) return true;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    return mouse != nullptr && watched->isWindowType() &&
           QApplication::widgetAt(mouse->globalPosition().toPoint()) == allowed;
}

void QueuedInputDrop::endDraining() {
    for (const QMetaObject::Connection& counting : std::exchange(draining, {}))
        disconnect(counting);
}

void QueuedInputDrop::stop() {
    endDraining();
    QCoreApplication::instance()->removeEventFilter(this);
    installed = false;
}

}  // namespace platform

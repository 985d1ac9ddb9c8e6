#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QKeyEvent;
class QWindow;

namespace platform {

// The window's thread while it waits on a folder (served at every slice of
// a wait, platform/door/SlicedWait.h; the notice is app/shell's
// THoldWaitNotice): the window system is served, nothing of the program
// runs. Each serve() runs one pass of Qt's event loop, so that the window
// system's events are read as they come (a window manager's ping answered,
// nothing piling up), while one event filter holds every handler of the
// program:
// - paints, layouts, resizes and moves: a window moved, uncovered, resized
//   or maximized is put on the screen from what it last drew (what it never
//   drew stays blank); only the parts given to paint() or allow() (the
//   notice) are painted;
// - input, in every window, but to the part given to allow() (a notice and
//   its button), which takes it through Qt's own input path; the keys given
//   to allow()'s `keys` first (Escape, Tab), a shortcut never; the
//   pointer's moves, its entering and leaving, a drop; but the release of
//   a button pressed before the wait is held, and sent after it to the
//   widget that had the press: that click is taken once, as made;
// - focus and activation, told only where they stayed changed once the
//   wait is over (a field whose focus Cancelar took and gave back is told
//   nothing);
// - a close of a program window (a window manager's, its title bar's X),
//   refused now as a modal dialog refuses its parent's, and asked again once
//   the road is over (no wait and no modal dialog up), unless a dialog the
//   user answered since settled it (holdClose);
// - the program's timers, which Qt's loop leaves due, and every socket
//   notifier of the window's thread (a file watcher's, Qt's own), which
//   fires again once the wait is over: none serves the window system, read
//   by Qt's own threads under X11 and Wayland;
// - what is posted to the window's thread, from any thread, Qt's own too:
//   every queued call (afterWaits, a WorkerHandOff's, invokeMethod, a
//   queued connection, a worker's signal, a blocking-queued call, whose
//   thread waits until the wait is over and the call has run), a
//   QFutureWatcher's news, an event of the program's own kind: taken out
//   of Qt's queue (PostedQueue.h) at each serve() and whenever Qt sends
//   what was posted since, before any of it, and run after the wait in the
//   order they were posted; what is posted after the wait is taken too
//   until those held have run, so that none overtakes them. One that Qt
//   were asked to send early, alone (QCoreApplication::sendPostedEvents
//   with its object or kind), would still run. A deletion (deleteLater) is
//   held as a copy once Qt sends it (not inside the event loop that asked
//   for it), behind what was taken before.
// What was held is delivered once the wait is over, in the order it came,
// with the calls held: a window's new size, place and state, a paint, a
// layout, a focus that stayed changed. Those wait until a window of the
// program shown but not on the screen yet (a dialog that tells how the
// wait ended) has drawn its first picture: one of them that waits in its
// turn would leave that window blank until it is over. The window's
// thread only, with the application object alive; one at a time.
class ServedWait : public QObject {
public:
    // Whether a key the allowed part did not get was taken.
    using Keys = std::function<bool(const QKeyEvent& key)>;
    // What becomes of what the user does meanwhile: dropped, or kept in the
    // window system's queue for after the wait (a wait no notice told yet).
    enum class Input { Dropped, Kept };

    ServedWait();
    ~ServedWait() override;
    ServedWait(const ServedWait&) = delete;
    ServedWait& operator=(const ServedWait&) = delete;

    // What the user does to `part` and its children is taken; a key aimed
    // elsewhere is offered to `keys`, and dropped unless taken. With none
    // (as at first), nothing is taken.
    void allow(QWidget* part, Keys keys = {});
    // What `part` and its children paint is painted during the wait (a
    // notice, before it takes input); a part given to allow() is too.
    void paint(QWidget* part);
    // One pass of the event loop, holding what the program would do: the
    // wait is on from the first until release(). Nothing while a widget
    // paints (a paint that waits on the folder), nor inside another serve.
    void serve(Input input = Input::Dropped);
    // The wait is over: what the user did until now is dropped (a last
    // pass) or kept, then what was held is delivered and the program's
    // queued calls held are run, in one queued call, first come first, and
    // the closes held are asked once the road is over.
    void release(Input input = Input::Dropped);
    // Whether a wait of the window's thread is on now.
    static bool waiting();
    // A close of the program's window `window` that cannot be taken now (a
    // wait is on, or a modal dialog is up, for which Qt refuses it): asked
    // again, as it came, once the road is over and no modal dialog is up;
    // but not if a modal dialog the user answered came up since, other than
    // one over a dialog up when it came (a box of the study organizer's).
    // Asked once, however often it came meanwhile.
    static void holdClose(QWidget& window);
    // `call` run on the event loop of `context`'s thread, as a queued call,
    // but never inside a wait: one that comes due during a wait waits for
    // its end, and so does every later one until those held have run, in
    // the order they came due. Dropped (destroyed without a run) with
    // `context`. Any thread.
    static void afterWaits(QObject& context, std::function<void()> call);
    // The objects that the calls and events held now are for, first come
    // first (null for one gone since).
    static std::vector<QPointer<QObject>> heldFor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `watched` is the allowed part or one of its children.
    bool isAllowed(const QObject* watched) const;
    // Whether `watched` is a part painted during the wait, or inside one.
    bool isPainted(const QObject* watched) const;
    bool holdsInput(QObject* watched, QEvent* event);
    bool holdsWindow(QWindow& window, QEvent* event);
    bool holdsWidget(QWidget& widget, QEvent* event);
    // Puts `window` on the screen from what it last drew, the painted
    // parts inside it painted first.
    void showAsDrawn(QWidget& window);
    QRegion drawParts(QWidget& window);
    void showParts();

    bool serving = false;
    QPointer<QWidget> allowed;
    QPointer<QWidget> painted;
    Keys keys;
};

}  // namespace platform

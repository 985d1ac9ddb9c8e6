#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QKeyEvent;

namespace platform {

// The window's thread while it waits on a folder (app/shell/THoldWaitNotice):
// the window system is served, the program's own work is held. Each serve()
// runs one pass of Qt's event loop, so that the window system's events are
// read as they come (a window manager's ping answered, windows moved,
// uncovered or resized painted, what changed painted, nothing piling up),
// while one event filter holds, for as long as the wait lasts:
// - what the user types or clicks, in every window of the program, but for
//   the part given to allow() (a notice and its button), which takes it
//   through Qt's own input path as any control does; the keys given to
//   allow()'s `keys` first (Escape, Tab), and a shortcut never;
// - a close of a program window (a window manager's, its title bar's X):
//   refused now as a modal dialog refuses its parent's, and asked again,
//   as it came, once the road is over (the event loop idle again, no wait
//   and no modal dialog up), never lost;
// - a drop;
// - the program's timers, which Qt's loop leaves due until the wait is over,
//   and its socket notifiers but under Wayland, whose display is read
//   through one: Qt cannot tell it from others, so there every notifier runs
//   (the program keeps none of its own);
// - the program's queued calls, all made through afterWaits (a worker
//   thread's through WorkerHandOff), run once the wait is over in the order
//   they came due. The program makes no queued call through Qt alone
//   (QMetaObject::invokeMethod, a queued or blocking-queued connection, a
//   QTimer::singleShot of no delay): an event filter cannot hold one
//   without losing it, so it would run when its pass comes, inside the
//   wait; scripts/check_layers refuses them outside platform/qt/.
// Qt's own posted work (layouts, paints) runs as ever. The window's thread
// only, with the application object alive; one at a time.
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
    // One pass of the event loop, holding what the program would do: the
    // wait is on from the first until release(). Nothing while a widget
    // paints (a paint that waits on the folder), nor inside another serve.
    void serve(Input input = Input::Dropped);
    // The wait is over: what the user did until now is dropped (a last
    // pass) or kept, then the program's queued calls held are run, in one
    // queued call, first come first, and the closes held are asked once the
    // road is over.
    void release(Input input = Input::Dropped);
    // Whether a wait of the window's thread is on now.
    static bool waiting();
    // `call` run on the event loop of `context`'s thread, as a queued call,
    // but never inside a wait: one that comes due during a wait waits for
    // its end, and so does every later one until those held have run, in
    // the order they came due. Dropped (destroyed without a run) with
    // `context`. Any thread.
    static void afterWaits(QObject& context, std::function<void()> call);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `watched` is the allowed part or one of its children.
    bool isAllowed(const QObject* watched) const;
    bool holdsInput(QObject* watched, QEvent* event);
    // Asks the closes held, once no wait and no modal dialog is on.
    void askHeldCloses();

    bool serving = false;
    QPointer<QWidget> allowed;
    Keys keys;
    std::vector<QPointer<QWidget>> closes;
};

}  // namespace platform

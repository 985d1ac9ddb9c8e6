#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/shell/TUserAct.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/wait/WaitCursor.h"

// What a person sees while the program waits on the database folder's hold:
// at start, for another program that is taking the hold back or for the
// folder's answer; later, while a
// write waits for the hold's answer (at most some seconds). The wait cursor
// from the wait's first slice, then a small window with the notice, wrapped
// and centred, painted from its first show and kept painted while the wait
// lasts; unattended, the notice once on stderr.
class THoldWaitNotice {
public:
    // How long after the user's act that began a road's waits (TUserAct;
    // with none, a start's, after their first slice) the notice offers
    // Cancelar: the user may leave any wait within 3 s of the act that began
    // it, which a slow share that answers every request may make last as
    // long as the work has calls to make. The act's own work before the
    // first call takes a few tenths of a second on a busy machine (a dialog
    // closed and its window painted), up to a second under heavy load.
    static constexpr std::chrono::milliseconds kOfferCancelAfter{2000};

    // `offerCancelAfter` is kOfferCancelAfter but in tests, which make it
    // short so as not to wait for it.
    explicit THoldWaitNotice(bool unattended,
                             std::chrono::milliseconds offerCancelAfter = kOfferCancelAfter);

    // Called again and again while the wait at start lasts, inside `host`
    // (the start's window) when given, else in a window of its own, the
    // window system served as paint serves it. A notice open that said
    // other words says these. It offers Cancelar from its first showing
    // (once `cancel` is given): nothing else of the program is up to be
    // clicked, and the start's first second went on loading the program,
    // so that the few seconds a road's notice waits would leave Cancelar
    // past the start's third.
    void show(const std::string& notice, QWidget* host = nullptr);
    // The same while a write waits, called at every slice of the wait: the
    // window system is served and the program's own work held
    // (platform::ServedWait): windows moved, uncovered or resized keep what
    // they last drew until the wait is over, a close of a program window asked by the
    // window manager is taken once the road is over, and nothing else runs
    // meanwhile: no key, click, shortcut or drop, no timer, none of the
    // program's queued calls. The notice is shown inside the window in
    // front, which is on the screen already; only without one does it get
    // its own. A notice open that said other words says these. What the
    // user types or clicks from now on is dropped, and the notice says so:
    // taken after the wait, it would reach whatever is there by then (the
    // field that had the focus, or a message box the wait's end opened).
    // With none of the program's windows shown (all hidden for its end,
    // TProgramEnding) nothing is shown. A notice up for a few seconds
    // (offerCancelAfter since the road's waits began) offers Cancelar, once
    // `cancel` is given (offerCancel), and says that only it is heeded: an
    // ordinary button,
    // taken as any is through Qt's input path (a click, a touch, Space or
    // Return once it has the focus), with Escape, and Tab giving it the
    // focus, wherever the focus was; every other key or click is dropped.
    void paint(const std::string& notice);
    // A slice of a wait not told yet (under a second) passed, or, `over`,
    // that wait ended: the window system is served as paint serves it,
    // but what the user does is kept for after the wait, which shows
    // only the wait cursor, from its first slice until the road is over
    // (the event loop idle again). Nothing more once the notice is open:
    // paint serves then.
    void serveUntold(bool over);
    // What a click on the Cancelar of paint's notice does (ends the wait);
    // UI thread.
    void offerCancel(std::function<void()> cancel) { cancelled = std::move(cancel); }
    // The wait is over: what the user did until now is dropped, the window
    // goes (before any question or message), and the focus goes back where
    // Cancelar took it from, after the wait (ServedWait::afterWaits). The
    // wait cursor stays until the road is over.
    void end();

private:
    // Opens the notice at the first call of a wait, inside `host` or, with
    // none, in a window of its own; true when it did.
    bool open(const std::string& notice, QWidget* host);
    // Opens the notice open again when the window it sat in is gone.
    void reopenIfLost();
    // The notice's label, inside `host` or, with none, in a window of its
    // own.
    void putUp(const std::string& notice, QWidget* host);
    // The notice inside `host`, centred over what it shows.
    void openInside(QWidget& host, const std::string& notice);
    // The notice open, with other words.
    void reword(const std::string& notice);
    // Cancelar under the notice's words, once it has been up long enough.
    void addCancel();
    void placeCancel();
    // A key aimed elsewhere that Cancelar takes: Escape clicks it, Tab gives
    // it the focus.
    bool takeKey(const QKeyEvent& key);
    // Whether the road's waits (from the act that began them) have lasted
    // long enough to offer Cancelar.
    bool offersCancel() const;
    // The wait cursor, and when the road's waits began, if not yet: at the
    // user's last act (TUserAct) when it came within offerCancelAfter (an
    // act older than that would have Cancelar offered at once all the
    // same), else now.
    void waitBegins();
    // The road is over (the event loop idle, its notice gone): the next
    // wait begins anew.
    void waitsOver();
    // The label that shows the notice, none while none is open.
    QLabel* label() const;

    bool unattended;
    std::chrono::milliseconds offerCancelAfter;
    bool shown = false;
    // What the notice open says.
    std::string told;
    std::unique_ptr<QLabel> window;
    // Owned by its host, which may close first.
    QPointer<QLabel> inside;
    std::unique_ptr<platform::WaitCursor> cursor;
    platform::ServedWait served;
    std::function<void()> cancelled;
    // When the user's act that began the road came, else when the first
    // slice of its waits passed or its notice opened; none before.
    std::optional<std::chrono::steady_clock::time_point> waitingSince;
    TUserAct act;
    // Owned by the notice's label.
    QPointer<QPushButton> cancel;
    // Where the focus was before Tab gave it to Cancelar.
    QPointer<QWidget> focusBefore;
};

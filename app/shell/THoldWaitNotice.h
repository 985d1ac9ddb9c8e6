#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/wait/WaitCursor.h"

// What a person sees while the program waits on the database folder's hold:
// at start, for another program that is taking the hold back or for the
// folder's answer; later, while a
// write waits for the hold's answer (at most some seconds). A small window
// with the notice, wrapped and centred, and the wait cursor, painted from its
// first show and kept painted while the wait lasts; unattended, the notice
// once on stderr.
class THoldWaitNotice {
public:
    // How long the notice of a wait is up before it offers Cancelar: a wait
    // past a few seconds, which a slow share that answers every request may
    // make last as long as the work has calls to make.
    static constexpr std::chrono::seconds kOfferCancelAfter{3};

    explicit THoldWaitNotice(bool unattended) : unattended(unattended) {}

    // Called again and again while the wait at start lasts, in a window of
    // its own, the window system served as paint serves it. A notice open
    // that said other words says these. Up for a few seconds, it offers
    // Cancelar as paint's does.
    void show(const std::string& notice);
    // The same while a write waits, called at every slice of the wait: the
    // window system is served and the program's own work held
    // (platform::ServedWait): windows moved, uncovered or resized are
    // painted, and what changed, a close of a program window asked by the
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
    // (kOfferCancelAfter) offers Cancelar, once `cancel` is given
    // (offerCancel), and says that only it is heeded: an ordinary button,
    // taken as any is through Qt's input path (a click, a touch, Space or
    // Return once it has the focus), with Escape, and Tab giving it the
    // focus, wherever the focus was; every other key or click is dropped.
    void paint(const std::string& notice);
    // A slice of a wait not told yet (under a second) passed, or, `over`,
    // that wait ended: the window system is served as paint serves it,
    // but what the user does is kept for after the wait, which shows
    // nothing. Nothing once the notice is open: paint serves then.
    void serveUntold(bool over);
    // What a click on the Cancelar of paint's notice does (ends the wait);
    // UI thread.
    void offerCancel(std::function<void()> cancel) { cancelled = std::move(cancel); }
    // The wait is over: what the user did until now is dropped, the window
    // goes (before any question or message), and the focus goes back where
    // Cancelar took it from.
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
    // Whether the notice has been up long enough to offer Cancelar.
    bool offersCancel() const;
    // The label that shows the notice, none while none is open.
    QLabel* label() const;

    bool unattended;
    bool shown = false;
    // What the notice open says.
    std::string told;
    std::unique_ptr<QLabel> window;
    // Owned by its host, which may close first.
    QPointer<QLabel> inside;
    std::unique_ptr<platform::WaitCursor> cursor;
    platform::ServedWait served;
    std::function<void()> cancelled;
    std::chrono::steady_clock::time_point openedAt;
    // Owned by the notice's label.
    QPointer<QPushButton> cancel;
    // Where the focus was before Tab gave it to Cancelar.
    QPointer<QWidget> focusBefore;
};

#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/qt/PointerClickWatch.h"
#include "platform/qt/QueuedInputDrop.h"
#include "platform/qt/WaitCursor.h"

// What a person sees while the program waits on the database folder's hold:
// at start, for another program that is taking the hold back; later, while a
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

    // Called again and again while the wait at start lasts; events are
    // processed meanwhile. A notice open that said other words says these.
    void show(const std::string& notice);
    // The same while a write waits: every widget shown, in every window of
    // the program, is painted again, and nothing else runs meanwhile: no
    // event is delivered but the requests to paint and what is sent to the
    // notice's Cancelar, so a window's close asked by the window manager, a
    // drop, a key or click, a shortcut, a timer and the program's queued
    // calls and posted events all stay queued, to come once the wait is
    // over and the window's thread is back in its event loop (a close is
    // taken as asked then). A new window would stay blank until events are
    // processed (the window system shows it then), so the notice is shown
    // inside the window in front, which is on the screen already; only
    // without one does it get its own. A notice open that said other words
    // says these. What the user types or clicks from now on is dropped,
    // and the notice says so: held in the window system's queue, it would
    // come after the wait to whatever is there by then (the field that had
    // the focus, or a message box the wait's end opened, which takes or
    // blocks what comes after it). With none of the program's windows shown
    // (all hidden for its end, TProgramEnding) nothing is: there is nothing
    // to paint, and a window of its own would stay blank. A notice up for a
    // few seconds (kOfferCancelAfter) offers Cancelar, once `cancel` is
    // given (offerCancel), and says that only it is heeded: a click on it
    // is read from the window system's pointer (platform::
    // PointerClickWatch), and one posted to it by the program is delivered;
    // every other key or click is still dropped.
    void paint(const std::string& notice);
    // What a click on the Cancelar of paint's notice does (ends the wait);
    // UI thread.
    void offerCancel(std::function<void()> cancel) { cancelled = std::move(cancel); }
    // The wait is over: the window goes (before any question or message);
    // the input queued meanwhile is dropped as it comes, after which input
    // is taken again.
    void end();

private:
    // Opens the notice at the first call of a wait, inside `host` or, with
    // none, in a window of its own; true when it did.
    bool open(const std::string& notice, QWidget* host);
    // The notice inside `host`, centred over what it shows.
    void openInside(QWidget& host, const std::string& notice);
    // The notice open, with other words.
    void reword(const std::string& notice);
    // Cancelar under the notice's words, once it has been up long enough.
    void addCancel();
    void placeCancel();
    // Takes a click on Cancelar made since the last paint.
    void takeCancelClick();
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
    platform::QueuedInputDrop input;
    std::function<void()> cancelled;
    std::chrono::steady_clock::time_point openedAt;
    // Owned by the notice's label.
    QPointer<QPushButton> cancel;
    // Watches the pointer over Cancelar while it is offered.
    std::unique_ptr<platform::PointerClickWatch> cancelClick;
};

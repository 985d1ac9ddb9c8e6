#include "app/shell/THoldWaitNotice.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "app/shell/WaitShownLog.h"
#include "platform/qt/wait/KeptInSight.h"
#include "platform/qtcore/QtText.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/Translation.h"

namespace {

// Wide enough for a few words a line, and for a folder's name on one line
// (a short notice would wrap it), narrow enough to read at a glance.
constexpr int kMinimumWidth = 400;
constexpr int kMaximumWidth = 480;
// Below Cancelar, at the notice's foot.
constexpr int kCancelFoot = 12;
// Between the notice and a part kept in sight beside it.
constexpr int kKeptGap = 8;

// The window in front that the window system shows now: a dialog over the
// others, else the active window, else any window shown.
QWidget* windowOnScreen() {
    const auto onScreen = [](QWidget* widget) {
        return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
               widget->windowHandle()->isExposed();
    };
    for (QWidget* front : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (onScreen(front)) return front;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (onScreen(shown)) return shown;
    return nullptr;
}

// Whether the program shows any window: none once they are all hidden for
// its end (TProgramEnding).
bool anyWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}

// The notice's words, wrapped and centred, in a window of its own or inside
// another.
void dressNotice(QLabel& label, int widthAvailable) {
    label.setMargin(24);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignCenter);
    label.setMinimumWidth(std::min(kMinimumWidth, widthAvailable));
    label.setMaximumWidth(std::min(kMaximumWidth, widthAvailable));
    label.adjustSize();
}

// Centred over what its host shows, but below the parts of it kept in
// sight (the percent of long work), or, where there is no room below,
// above them as far as the host's top.
void placeInside(QLabel& notice) {
    const QWidget* host = notice.parentWidget();
    if (host == nullptr) return;
    QRect place = notice.rect();
    place.moveCenter(host->rect().center());
    for (const QWidget* kept : platform::keptInSight::partsOf(*host)) {
        const QRect keptPlace(kept->mapTo(host, QPoint(0, 0)), kept->size());
        if (!keptPlace.intersects(place)) continue;
        if (keptPlace.bottom() + kKeptGap + place.height() <= host->height())
            place.moveTop(keptPlace.bottom() + kKeptGap);
        else
            place.moveTop(std::max(0, keptPlace.top() - kKeptGap - place.height()));
    }
    notice.move(place.topLeft());
}

}  // namespace

// The wait cursor and what was noted of the road's waits go once the event
// loop is idle again, no wait on, no notice up: a road of waits, each untold
// or each an operation of its own, keeps them from one wait to the next,
// and its notice offers Cancelar counting from the first.
THoldWaitNotice::THoldWaitNotice(bool unattended, std::chrono::milliseconds offerCancelAfter)
    : unattended(unattended), offerCancelAfter(offerCancelAfter) {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &served, [this] {
                         if (!shown && !platform::ServedWait::waiting()) waitsOver();
                     });
}

// The window is painted at once, before the first look at the hold, and
// the window system served at every call while the wait lasts. A start
// that waits first for another computer's program and then for a folder
// that stopped answering says so: the notice takes the new words. No other
// window is up yet but the start's: Cancelar is all there is to heed.
void THoldWaitNotice::show(const std::string& notice, QWidget* host) {
    if (open(notice, host)) {
        served.serve();
        if (QLabel* words = label()) words->repaint();
    } else {
        reword(notice);
    }
    if (shown && cancelled && cancel.isNull()) addCancel();
    served.serve();
}

// The window system is served at every call, the notice open or not: what
// the windows need painted is painted, nothing more (platform::ServedWait).
void THoldWaitNotice::paint(const std::string& notice) {
    if (anyWindowShown()) {
        reopenIfLost();
        const bool offering = offersCancel();
        const std::string words = notice + "\n\n" +
                                  (offering ? platform::folderLossText::onlyCancelTaken()
                                            : platform::folderLossText::inputNotTaken());
        if (!open(words, shown ? nullptr : windowOnScreen())) reword(words);
        if (offering && cancel.isNull()) addCancel();
    }
    served.serve();
}

// The window the notice sat in went during the wait (deleted with the
// label, its Cancelar and all): the notice opens again in the window in
// front, up as long as it was.
void THoldWaitNotice::reopenIfLost() {
    if (!shown || unattended || label() != nullptr) return;
    putUp(told, windowOnScreen());
}

void THoldWaitNotice::serveUntold(bool over) {
    if (!over) waitBegins();
    if (shown) return;
    if (over)
        served.release(platform::ServedWait::Input::Kept);
    else
        served.serve(platform::ServedWait::Input::Kept);
}

// Escape is a dialog's Cancel; Tab, wherever the focus is, goes to the one
// control there is.
bool THoldWaitNotice::takeKey(const QKeyEvent& key) {
    if (cancel.isNull()) return false;
    if (key.key() == Qt::Key_Escape) {
        if (key.type() == QEvent::KeyPress) cancel->click();
        return true;
    }
    if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) return false;
    if (key.type() == QEvent::KeyPress) cancel->setFocus(Qt::TabFocusReason);
    return true;
}

// Asked as the notice is painted: one that opens now offers Cancelar at
// once when it is due, as when the act's own work took most of its time.
bool THoldWaitNotice::offersCancel() const {
    return cancelled && waitingSince &&
           std::chrono::steady_clock::now() - *waitingSince >= offerCancelAfter;
}

// Unattended, no pointer to show it to.
void THoldWaitNotice::waitBegins() {
    if (!waitingSince)
        waitingSince = act.since(offerCancelAfter).value_or(std::chrono::steady_clock::now());
    if (!cursor && !unattended) {
        cursor = std::make_unique<platform::WaitCursor>();
        waitShown::note("cursor");
    }
}

void THoldWaitNotice::waitsOver() {
    cursor.reset();
    waitingSince.reset();
}

QLabel* THoldWaitNotice::label() const { return window ? window.get() : inside.data(); }

// Below the words, centred, at the foot of the label, whose words go to
// its top. Return clicks it once it has the focus, as in a dialog.
void THoldWaitNotice::addCancel() {
    QLabel* words = label();
    if (words == nullptr) return;
    cancel = new QPushButton(qtText::toQString(platform::translate("Cancelar")), words);
    cancel->setAutoDefault(true);
    cancel->adjustSize();
    QObject::connect(cancel, &QPushButton::clicked, [this] {
        if (cancelled) cancelled();
    });
    served.allow(words, [this](const QKeyEvent& key) { return takeKey(key); });
    focusBefore = QApplication::focusWidget();
    words->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeCancel();
    cancel->show();
    waitShown::note("cancelar");
}

// The notice grows by the button's height, inside its frame, and one
// inside a window is centred again over it.
void THoldWaitNotice::placeCancel() {
    QLabel* words = label();
    if (words == nullptr || cancel.isNull()) return;
    words->adjustSize();
    words->resize(words->width(), words->height() + cancel->height() + kCancelFoot);
    cancel->move((words->width() - cancel->width()) / 2,
                 words->height() - kCancelFoot - cancel->height());
    if (inside) placeInside(*inside);
}

bool THoldWaitNotice::open(const std::string& notice, QWidget* host) {
    const bool first = !shown;
    shown = true;
    if (!first) return false;
    told = notice;
    waitBegins();
    if (unattended) {
        std::fprintf(stderr, "information: %s\n", notice.c_str());
        return false;
    }
    putUp(notice, host);
    waitShown::note("notice");
    return true;
}

// The notice is what the wait paints (platform::ServedWait).
void THoldWaitNotice::putUp(const std::string& notice, QWidget* host) {
    if (host != nullptr) {
        openInside(*host, notice);
        served.paint(inside);
        return;
    }
    window = std::make_unique<QLabel>(qtText::toQString(notice));
    window->setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
    dressNotice(*window, kMaximumWidth);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    served.paint(window.get());
    window->show();
}

// A wait told first as slow, then as one that gets no answer, says so.
void THoldWaitNotice::reword(const std::string& notice) {
    if (notice == told) return;
    told = notice;
    if (unattended) {
        std::fprintf(stderr, "information: %s\n", notice.c_str());
        return;
    }
    for (QLabel* label : {window.get(), inside.data()})
        if (label != nullptr) {
            label->setText(qtText::toQString(notice));
            label->adjustSize();
        }
    placeCancel();
}

void THoldWaitNotice::openInside(QWidget& host, const std::string& notice) {
    inside = new QLabel(qtText::toQString(notice), &host);
    inside->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inside->setLineWidth(2);
    inside->setAutoFillBackground(true);
    dressNotice(*inside, host.width());
    placeInside(*inside);
    inside->show();
    inside->raise();
}

void THoldWaitNotice::end() {
    served.release();
    if (shown && !unattended) waitShown::note("gone");
    const bool focused = !cancel.isNull() && cancel->hasFocus();
    delete inside;
    shown = false;
    window.reset();
    // Given back once the wait is over, not inside its end: a part that is
    // drawn again as it gets the focus (the strip, whose data a save made
    // stale) reads in a wait of its own, told and offering Cancelar.
    if (focused && !focusBefore.isNull()) {
        QWidget* back = focusBefore.data();
        platform::ServedWait::afterWaits(*back, [back] { back->setFocus(Qt::OtherFocusReason); });
    }
    focusBefore.clear();
}

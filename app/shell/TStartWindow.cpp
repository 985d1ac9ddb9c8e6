#include "app/shell/TStartWindow.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>

#include "app/shell/WaitShownLog.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

// Room for a wait's notice inside it, Cancelar and all (THoldWaitNotice).
constexpr QSize kSize(560, 320);

}  // namespace

TStartWindow::TStartWindow(bool unattended, std::chrono::milliseconds shownAfter)
    : unattended(unattended), shownAfter(shownAfter), began(std::chrono::steady_clock::now()) {}

TStartWindow::~TStartWindow() { close(); }

void TStartWindow::passed(bool waitSlice) {
    if (over || unattended) return;
    if (!window) {
        if (!waitSlice && std::chrono::steady_clock::now() - began < shownAfter) return;
        window = std::make_unique<QLabel>(
            qtText::toQString(platform::translate("Reridavo Zuvoru se está iniciando…")));
        window->setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
        window->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        window->setMargin(24);
        window->setFixedSize(kSize);
        window->setCursor(Qt::WaitCursor);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
        drawOnce();
        waitShown::note("start window");
    }
    // A wait in progress serves it at its own pass; outside one (long work,
    // a call's end) it is served here until the window system shows it.
    const QWindow* handle = window->windowHandle();
    if ((handle == nullptr || !handle->isExposed()) && !platform::ServedWait::waiting()) {
        served.serve(platform::ServedWait::Input::Kept);
        served.release(platform::ServedWait::Input::Kept);
    }
}

// Shown inside a wait, the window would stay blank: a wait puts the windows
// on the screen from what they last drew (platform::ServedWait), and this
// one drew nothing yet. Its picture is drawn at once where the window system
// takes it from once it shows the window, and where a wait's notice is
// drawn over it.
void TStartWindow::drawOnce() {
    QBackingStore* store = window->backingStore();
    if (store == nullptr) return;
    store->resize(window->size());
    store->beginPaint(QRect(QPoint(0, 0), window->size()));
    window->render(store->paintDevice());
    store->endPaint();
}

void TStartWindow::closeOnceShown(QWidget& mainWindow) {
    over = true;
    QWindow* handle = mainWindow.windowHandle();
    if (!window || handle == nullptr || handle->isExposed()) {
        close();
        return;
    }
    awaited = handle;
    awaited->installEventFilter(this);
}

bool TStartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == awaited && event->type() == QEvent::Expose && awaited->isExposed()) close();
    return false;
}

void TStartWindow::close() {
    if (awaited) awaited->removeEventFilter(this);
    awaited.clear();
    window.reset();
}

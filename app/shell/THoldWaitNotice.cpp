#include "app/shell/THoldWaitNotice.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "platform/qtcore/QtText.h"

namespace {

// Wide enough for a few words a line, and for a folder's name on one line
// (a short notice would wrap it), narrow enough to read at a glance.
constexpr int kMinimumWidth = 400;
constexpr int kMaximumWidth = 480;

}  // namespace

// The window is painted at once, before the first look at the hold, and
// again at every call while the wait lasts.
void THoldWaitNotice::show(const std::string& notice) {
    if (open(notice)) {
        QApplication::processEvents();
        window->repaint();
    }
    QApplication::processEvents();
}

// Every window is painted again from what it shows; no event is taken from
// the queue, so nothing the user does, and no other work, runs meanwhile.
void THoldWaitNotice::paint(const std::string& notice) {
    open(notice);
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible()) shown->repaint();
}

bool THoldWaitNotice::open(const std::string& notice) {
    const bool first = !shown;
    shown = true;
    if (!first) return false;
    if (unattended) {
        std::fprintf(stderr, "information: %s\n", notice.c_str());
        return false;
    }
    window = std::make_unique<QLabel>(qtText::toQString(notice));
    window->setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
    window->setMargin(24);
    window->setWordWrap(true);
    window->setAlignment(Qt::AlignCenter);
    window->setMinimumWidth(kMinimumWidth);
    window->setMaximumWidth(kMaximumWidth);
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    cursor = std::make_unique<platform::WaitCursor>();
    return true;
}

void THoldWaitNotice::end() {
    shown = false;
    cursor.reset();
    window.reset();
}

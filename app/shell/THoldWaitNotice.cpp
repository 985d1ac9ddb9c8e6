#include "app/shell/THoldWaitNotice.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "platform/qtcore/QtText.h"

namespace {

// Wide enough for a few words a line, narrow enough to read at a glance.
constexpr int kMaximumWidth = 480;

}  // namespace

// The window is painted at once, before the first look at the hold, and
// again at every call while the wait lasts.
void THoldWaitNotice::show(const std::string& notice) {
    if (!shown && unattended) {
        std::fprintf(stderr, "information: %s\n", notice.c_str());
    } else if (!shown) {
        window = std::make_unique<QLabel>(qtText::toQString(notice));
        window->setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
        window->setMargin(24);
        window->setWordWrap(true);
        window->setAlignment(Qt::AlignCenter);
        window->setMaximumWidth(kMaximumWidth);
        window->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
        QApplication::processEvents();
        window->repaint();
        cursor = std::make_unique<platform::WaitCursor>();
    }
    shown = true;
    QApplication::processEvents();
}

void THoldWaitNotice::end() {
    shown = false;
    cursor.reset();
    window.reset();
}

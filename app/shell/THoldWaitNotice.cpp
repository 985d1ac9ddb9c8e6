#include "app/shell/THoldWaitNotice.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "platform/qtcore/QtText.h"

void THoldWaitNotice::show(const std::string& notice) {
    if (!shown && unattended) {
        std::fprintf(stderr, "information: %s\n", notice.c_str());
    } else if (!shown) {
        window = std::make_unique<QLabel>(qtText::toQString(notice));
        window->setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
        window->setMargin(24);
        window->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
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

#include "platform/qt/windows/BlockedCloses.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/qt/wait/ServedWait.h"

namespace platform {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether Qt refuses `window` a close for the modal window up (the top
// one): an application-modal window blocks every window but itself and
// those it opened, a window-modal one the windows it lies over.
bool isBlocked(const QWindow& window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr || modal == &window ||
        modal->isAncestorOf(&window, QWindow::IncludeTransients))
        return false;
    return modal->modality() == Qt::ApplicationModal ||
           window.isAncestorOf(modal, QWindow::IncludeTransients);
}

QWindow* windowOf(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() != nullptr && window->winId() == id) return window;
    return nullptr;
}

}  // namespace

BlockedCloses::BlockedCloses() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    // The offscreen platform answers for X11 too, with no connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        protocols = atomNamed(x11->connection(), "WM_PROTOCOLS");
        deleteWindow = atomNamed(x11->connection(), "WM_DELETE_WINDOW");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

void BlockedCloses::watch() {
    // Made a child of the application, it goes with it.
    static QPointer<BlockedCloses> watching;
    if (watching == nullptr) watching = new BlockedCloses;
}

bool BlockedCloses::asked(QWindow& window) {
    if (!isBlocked(window)) return false;
    QWidget* shown = QWidget::find(window.winId());
    if (shown == nullptr) return false;
    ServedWait::holdClose(*shown);
    return true;
}

bool BlockedCloses::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols || client->data.data32[0] != deleteWindow)
        return false;
    QWindow* window = windowOf(client->window);
    return window != nullptr && asked(*window);
}

// The window system's close comes to the window (not its widget) as
// spontaneous; the program's own closes go to the widget.
bool BlockedCloses::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWindowType() ||
        !asked(*static_cast<QWindow*>(watched)))
        return false;
    event->ignore();
    return true;
}

}  // namespace platform

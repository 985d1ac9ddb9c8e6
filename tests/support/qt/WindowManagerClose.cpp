/*
 * Sends a close request that reaches the window through the event loop instead of closing it
 * within the call, so a test has to let the loop run before it looks at the result.
 */
#include "WindowManagerClose.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

void closeAsTheWindowManagerDoes(QWidget& window) {
    // nativeInterface gives null when the running platform plugin has no X11 side.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        QWindow* handle = window.windowHandle();
        // With the handle as context object, Qt drops the queued call if the window is destroyed
        // first.
        QMetaObject::invokeMethod(
            handle, [handle] { handle->close(); }, Qt::QueuedConnection);
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // The reply is malloc'd by xcb and the caller's to free, hence the unique_ptr with std::free.
    // The 0 makes the server create an atom it doesn't know yet.
    const auto atom = [connection](const std::string& name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()),
                                name.c_str()),
                nullptr),
            &std::free);
        return reply->atom;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // xcb only buffers requests; without the flush the event could stay in this process.
    xcb_flush(connection);
}

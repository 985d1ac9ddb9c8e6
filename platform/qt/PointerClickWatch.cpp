/*
 * Polls the X server for the pointer on a separate thread and turns the button states it reads
 * into clicks over one control's rectangle. The window's thread replaces the rectangle under a
 * mutex; the results come back through two atomics.
 */
#include "platform/qt/PointerClickWatch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace platform {

PointerClickWatch::PointerClickWatch(const QWidget& control) : area(areaOf(control)) {
    // The offscreen platform answers for X11 too, without a server.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    connection = x11->connection();
    if (connection == nullptr) return;
    window = static_cast<std::uint32_t>(control.window()->winId());
    // Started last, since the thread reads the connection and window set above without a lock.
    reader = std::jthread([this](const std::stop_token& stop) { watch(stop); });
}

// Destroying the jthread requests the stop and joins, so this waits for the pass under way, its
// sleep included.
PointerClickWatch::~PointerClickWatch() = default;

void PointerClickWatch::place(const QWidget& control) {
    const std::lock_guard lock(placing);
    area = areaOf(control);
}

QRect PointerClickWatch::areaOf(const QWidget& control) {
    // With a ratio of 1.5, a 100 by 30 control at (10, 20) gives a 150 by 45 rectangle at (15,
    // 30).
    const qreal ratio = control.window()->devicePixelRatioF();
    const QPoint origin = control.mapTo(control.window(), QPoint(0, 0));
    return {QPoint(qRound(origin.x() * ratio), qRound(origin.y() * ratio)),
            QSize(qRound(control.width() * ratio), qRound(control.height() * ratio))};
}

// A button already down when the watch begins (a press made elsewhere)
// makes no click: only a press seen going down counts.
void PointerClickWatch::watch(const std::stop_token& stop) {
    bool wasDown = true;
    bool pressedOver = false;
    while (!stop.stop_requested()) {
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr),
            &std::free);
        if (pointer == nullptr) return;
        const bool isDown = (pointer->mask & XCB_BUTTON_MASK_1) != 0;
        bool over = false;
        {
            // Locked only for the comparison, so place never waits for the server's reply.
            const std::lock_guard lock(placing);
            over = pointer->same_screen != 0 && area.contains(pointer->win_x, pointer->win_y);
        }
        if (isDown && !wasDown) pressedOver = over;
        // Judged before pressedOver is cleared below, which would otherwise lose the press. Clicks
        // made before takeClick asks merge into one.
        if (!isDown && wasDown && pressedOver && over) click = true;
        if (!isDown) pressedOver = false;
        down = isDown && pressedOver;
        wasDown = isDown;
        std::this_thread::sleep_for(kPace);
    }
}

}  // namespace platform

#pragma once

#include <QRect>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

struct xcb_connection_t;

namespace platform {

// A click of the pointer's first button on one control, seen while the
// window's thread is held in a wait and delivers no event: what the window
// system sends for it stays queued until the wait is over (and is dropped
// then, QueuedInputDrop.h), so the pointer is read from the X server itself,
// every kPace, on a thread of the watch's own. A click is a press and then a
// release of the first button, both over the control, the press made after
// the watch began. Where the program speaks to no X server (offscreen, a
// Wayland compositor), nothing is read and no click is seen. Made, placed,
// asked and destroyed on the window's thread; the control must be shown
// inside a top-level window.
class PointerClickWatch {
public:
    // Often enough to see the shortest click a hand makes (some 50 ms from
    // press to release).
    static constexpr std::chrono::milliseconds kPace{10};

    explicit PointerClickWatch(const QWidget& control);
    ~PointerClickWatch();
    PointerClickWatch(const PointerClickWatch&) = delete;
    PointerClickWatch& operator=(const PointerClickWatch&) = delete;

    // The control moved or changed its size inside its window.
    void place(const QWidget& control);
    // Whether the first button, pressed over the control, is down now.
    bool pressed() const { return down.load(); }
    // Whether a click was made since the last time this said so.
    bool takeClick() { return click.exchange(false); }

private:
    // Reads the pointer every kPace until asked to stop.
    void watch(const std::stop_token& stop);
    // The control's place in its window, in the window system's pixels.
    static QRect areaOf(const QWidget& control);

    xcb_connection_t* connection = nullptr;
    std::uint32_t window = 0;
    mutable std::mutex placing;
    QRect area;
    std::atomic<bool> down{false};
    std::atomic<bool> click{false};
    // Last, so that it stops before what it reads goes.
    std::jthread reader;
};

}  // namespace platform

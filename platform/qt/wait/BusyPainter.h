#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace platform {

// The program's painter of windows that long work on the window's thread
// keeps from its event loop (platform/BusyWindow.h), installed for its
// life. Asked on the window's thread once the event loop last ran, and the
// windows were last painted, kPace ago or more, it paints what is due in
// every window of the program: the widgets whose contents changed (asked
// to paint with update), and every window shown put on the screen again
// from its picture, for what the window system may have uncovered; a
// widget that asked for nothing is not painted again. Only those paints
// are made, so nothing the user does and no other work runs meanwhile;
// what the user types or clicks stays in the window system's queue until
// the work ends, as it would without the painting. A paint asked for while
// it paints, or while a widget paints itself (its reads made through the
// door), paints nothing more. Asked on another thread, it does nothing.
// Each time it finds the windows due it tells `workedLong`, when given:
// the window's thread is at long work (FreedMemoryReturn.h). Made on the
// window's thread, with the application object alive.
class BusyPainter : public QObject {
public:
    // How long the windows may go unpainted while the work lasts: with the
    // work's step between two asks, within 300 ms; seldom enough to cost
    // the work little.
    static constexpr std::chrono::milliseconds kPace{200};

    explicit BusyPainter(std::function<void()> workedLong = {});
    ~BusyPainter() override;
    BusyPainter(const BusyPainter&) = delete;
    BusyPainter& operator=(const BusyPainter&) = delete;

    // Whether a widget of the program is painting itself now (its reads
    // made through the door, which may wait): nothing is painted over it.
    static bool widgetPaints();

private:
    void paintIfDue();

    std::function<void()> workedLong;
    // When the event loop last ran, or the windows were last painted here.
    std::chrono::steady_clock::time_point painted;
    bool painting = false;
};

}  // namespace platform

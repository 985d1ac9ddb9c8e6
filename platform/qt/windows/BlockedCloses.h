#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

class QWindow;

namespace platform {

// A window manager's close of a program window that a modal dialog blocks
// (the main window's X clicked while the study organizer is up) is held as
// a wait holds a close (ServedWait::holdClose): asked once the dialog is
// gone and the road that ran it is over, neither lost nor taken under the
// dialog. Under X11 Qt drops it before any event filter could see it: it is
// taken from the window system's own message (WM_DELETE_WINDOW). Under
// Wayland Qt hands the compositor's close to the window as if nothing
// blocked it (it becomes QWindow::close()): it is taken there; the close
// button of the title bar Qt draws itself under Wayland is dropped inside
// Qt, out of the program's reach. The program's own close of a window a
// dialog blocks is held too. The window's thread only.
class BlockedCloses : public QObject, public QAbstractNativeEventFilter {
public:
    // From now on the window system's closes are looked at, once per
    // application. Every modal loop of the program calls it as it starts
    // (ModalDepthGuard).
    static void watch();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BlockedCloses();
    // The window system asks `window` to close: true when it is held, for a
    // modal dialog blocks the window; false when Qt takes it itself.
    static bool asked(QWindow& window);

    // Under X11, the atoms of a window manager's close: the message's type
    // and its protocol.
    std::uint32_t protocols = 0;
    std::uint32_t deleteWindow = 0;
};

}  // namespace platform

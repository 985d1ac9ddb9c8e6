#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace platform {

// Drops what the user types or clicks (keys, shortcuts, mouse buttons, the
// wheel, touches), in every window of the program, from hold() until the
// events queued before release() have been delivered, but for what was made
// after release(): a key typed while the window still works after the wait
// comes with the rest of the queue and is taken, as is all that follows it.
// An event tells when it was made by its time stamp, which the X server
// takes from the clock QElapsedTimer reads (milliseconds since boot, cut to
// 32 bits); a Wayland compositor's stamps have no base its protocol fixes.
// A stamp that cannot be of that clock (an event made up by the program or
// by a test, a window system of another clock) tells nothing, and such an
// event is dropped while the queue drains. While the window's
// thread waits (on a folder that does not answer) the window system keeps
// the user's input for later; delivered after the wait, it would reach
// whatever is there by then: the field that had the focus, a message box
// that the wait's end opened, or, as the box opens, part of it one and part
// the other. None of it is taken instead, and the one who holds it says so.
// UI thread only, with the application object alive.
class QueuedInputDrop : public QObject {
public:
    QueuedInputDrop() = default;
    ~QueuedInputDrop() override;
    QueuedInputDrop(const QueuedInputDrop&) = delete;
    QueuedInputDrop& operator=(const QueuedInputDrop&) = delete;

    // Input is dropped from now on, also while a release is being drained.
    void hold();
    // Input is taken again once what was queued until now has been
    // delivered (dropped); nothing when not holding.
    void release();
    bool holding() const { return installed; }
    // What the user does to `control` (a click on it) is taken while
    // holding: the one control of the notice that says input is dropped.
    // With none (as at first), nothing is taken.
    void allow(QWidget* control) { allowed = control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `event` was made before the release: nullopt when its stamp
    // cannot tell.
    std::optional<bool> madeBeforeRelease(const QEvent& event) const;
    void endDraining();
    void stop();

    // Whether `event`, given to `watched`, is aimed at the allowed control:
    // given to it, or to the window under it at the point it is at.
    bool aimedAtAllowed(QObject* watched, QEvent* event) const;

    bool installed = false;
    QPointer<QWidget> allowed;
    // When the hold and the release were made, in milliseconds of the clock
    // QElapsedTimer reads.
    qint64 heldSince = 0;
    qint64 releasedAt = 0;
    // The count of the event loop's passes while draining.
    std::vector<QMetaObject::Connection> draining;
};

}  // namespace platform

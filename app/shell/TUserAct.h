#pragma once

#include <QObject>
#include <chrono>
#include <optional>

// When the user's last act came: a press, a release, a key or a shortcut
// outside a wait (platform::ServedWait, where input is no act). A wait that
// begins soon after it counts from it, not from its own first call: the
// act's own work before that call (a dialog closed, a window drawn) takes
// a few tenths of a second on a loaded machine, and Cancelar is owed
// within three seconds of the act. UI thread only.
class TUserAct : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    TUserAct();
    TUserAct(const TUserAct&) = delete;
    TUserAct& operator=(const TUserAct&) = delete;

    // The last act, if it came within `within` of now.
    std::optional<Clock::time_point> since(Clock::duration within) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Clock::time_point> came;
};

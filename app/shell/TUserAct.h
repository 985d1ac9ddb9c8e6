#pragma once

#include <QObject>
#include <chrono>
#include <optional>

// When the user's act now being handled came: the press, release or key
// that the event loop delivered since it was last idle, if any. A wait
// that such an act began counts from it, not from its own first call: the
// act's own work before that call (a dialog closed, a window drawn) takes
// a few tenths of a second on a loaded machine, and Cancelar is owed
// within three seconds of the act. Input inside a wait
// (platform::ServedWait) is no act. UI thread only.
class TUserAct : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    TUserAct();
    TUserAct(const TUserAct&) = delete;
    TUserAct& operator=(const TUserAct&) = delete;

    // The act being handled, none once the event loop was idle since.
    std::optional<Clock::time_point> since() const { return came; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Clock::time_point> came;
};

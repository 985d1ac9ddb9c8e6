#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Finds out, while the program is idle or waits on the user, that it no
// longer holds its study database folder (the drive pulled out, the folder
// removed or replaced, another program took it over): every `interval` it
// asks `stillHeld`. The first time the answer is No while no dialog or
// message box is open, it calls `reactions.end`, once. While one is open, a
// road waits on it: each look calls `reactions.whileOpen` instead (which
// closes them, so that the road stops and tells the loss), and the end
// comes once they are all closed. UI thread only.
class THoldWatch : public QObject {
    Q_OBJECT
public:
    // Often: the program's `stillHeld` reads no disk (it tells what the
    // hold's own looks found), and a drive pulled out is told within 5 s,
    // of which the hold's looks may take 3 whatever the watch's phase.
    static constexpr std::chrono::milliseconds kInterval{500};

    struct Reactions {
        std::function<void()> whileOpen;
        std::function<void()> end;
    };

    THoldWatch(std::function<bool()> stillHeld, Reactions reactions,
               std::chrono::milliseconds interval = kInterval, QObject* parent = nullptr);

    // One look, as the timer takes it; true when it found the hold lost
    // and ended.
    bool look();

private:
    std::function<bool()> stillHeld;
    Reactions reactions;
    QTimer timer;
};

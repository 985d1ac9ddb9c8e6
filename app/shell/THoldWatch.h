#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Finds out, while the program is idle, that it no longer holds its study
// database folder (the drive pulled out, the folder removed or replaced,
// another program took it over): every `interval` it asks `stillHeld`, and
// the first time the answer is No it calls `lost`, once. While a dialog or
// message box is open a road is at work: it meets the loss at its next write
// and tells it itself, so the look waits for the next tick. UI thread only.
class THoldWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{2000};

    THoldWatch(std::function<bool()> stillHeld, std::function<void()> lost,
               std::chrono::milliseconds interval = kInterval, QObject* parent = nullptr);

    // One look, as the timer takes it; true when it found the hold lost.
    bool look();

private:
    std::function<bool()> stillHeld;
    std::function<void()> lost;
    QTimer timer;
};

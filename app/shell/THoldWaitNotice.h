#pragma once

#include <QLabel>
#include <memory>
#include <string>

#include "platform/qt/WaitCursor.h"

// What a person sees while the program, at start, waits for another program
// that is taking the database folder's hold back (at most some seconds): a
// small window with the notice, wrapped and centred, and the wait cursor,
// painted from its first show and kept painted while the wait lasts;
// unattended, the notice once on stderr.
class THoldWaitNotice {
public:
    explicit THoldWaitNotice(bool unattended) : unattended(unattended) {}

    // Called again and again while the wait lasts.
    void show(const std::string& notice);
    // The wait is over: the window goes (before any question or message).
    void end();

private:
    bool unattended;
    bool shown = false;
    std::unique_ptr<QLabel> window;
    std::unique_ptr<platform::WaitCursor> cursor;
};

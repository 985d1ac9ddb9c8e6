#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace platform {

// Gives the memory that long work freed back to the system once the event
// loop waits again. The C library keeps what the program frees for its own
// later use, counted against the program meanwhile: the open of a 48-hour
// study frees megabytes (the reads' buffers, the analyses' tables as they
// grew) that the window does not ask for again. A pass of the event loop
// that worked kLongPass or longer is long work; a short one (a scroll, a
// paint) gives back nothing, so that what it frees is reused rather than
// asked for again, and so is a long wait for the user. Installed on the
// window's thread for the program's life.
class FreedMemoryReturn : public QObject {
public:
    static constexpr std::chrono::milliseconds kLongPass{250};

    // `giveBack` gives freed memory back (the C library's trim), for tests.
    explicit FreedMemoryReturn(std::function<void()> giveBack = trimHeap);
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;

private:
    static void trimHeap();

    std::function<void()> giveBack;
    // When the loop woke after its last wait; a pass of the loop made inside
    // long work (a nested one) is part of it.
    std::chrono::steady_clock::time_point woke;
    bool waiting = false;
};

}  // namespace platform

#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace platform {

// Gives the memory that long work freed back to the system once the event
// loop waits again. The C library keeps what the program frees for its own
// later use, counted against the program meanwhile: the open of a 48-hour
// study frees megabytes (the reads' buffers, the analyses' tables as they
// grew) that the window does not ask for again. Work is what the window's
// thread spent of the processor since the loop last waited: kLongWork or
// more gives back; a short pass (a scroll, a paint) gives back nothing, so
// that what it frees is reused rather than asked for again, and a long
// wait, for the user or for a folder, is no work. Installed on the window's
// thread for the program's life.
class FreedMemoryReturn : public QObject {
public:
    static constexpr std::chrono::milliseconds kLongWork{250};

    // `giveBack` gives freed memory back (the C library's trim), for tests.
    explicit FreedMemoryReturn(std::function<void()> giveBack = trimHeap);
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;

    // The processor time the calling thread has spent.
    static std::chrono::nanoseconds threadTime();

private:
    static void trimHeap();

    std::function<void()> giveBack;
    // The thread's processor time when the loop last waited.
    std::chrono::nanoseconds waited;
};

}  // namespace platform

#pragma once

#include <QObject>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Gives the memory that long work of the window's thread freed back to the
// system once the work ends, on a thread of its own. The C library keeps
// what the program frees for its own later use, counted against the
// program meanwhile: the open of a 48-hour study frees megabytes (the
// reads' buffers, the analyses' tables as they grew) that the window does
// not ask for again. Long work is told by the windows' painter
// (BusyPainter.h), which finds it when the event loop has not run for its
// pace; once the loop runs again the freed memory is given back, where
// the heap holds kWorthGiving free bytes or more. Short passes of the loop
// (a scroll, a paint) and the waits for the user cost nothing: nothing
// runs between long works. Installed on the window's thread for the
// program's life.
class FreedMemoryReturn : public QObject {
public:
    // Free bytes of the heap below which nothing is given back: a trim
    // walks the whole heap, whatever it finds.
    static constexpr std::size_t kWorthGiving = 8 << 20;

    // `giveBack` gives freed memory back (the C library's trim where worth
    // it), for tests; called on the return's own thread, which sleeps
    // between long works.
    explicit FreedMemoryReturn(std::function<void()> giveBack = trimHeap);
    // Waits for a give-back under way.
    ~FreedMemoryReturn() override;
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;

    // Long work is under way on the window's thread: what it frees is
    // given back once the event loop runs again. Window's thread only.
    void workedLong();

private:
    static void trimHeap();
    void giveBackSoon();

    std::function<void()> giveBack;
    // Whether a give-back waits for the loop.
    bool posted = false;
    std::mutex guard;
    std::condition_variable woken;
    // Whether the thread is to give back, or to end; under `guard`.
    bool wanted = false;
    bool ending = false;
    std::thread giver;
};

}  // namespace platform

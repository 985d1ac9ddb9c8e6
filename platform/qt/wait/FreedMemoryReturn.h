#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Gives the memory that long work of the window's thread freed back to the
// system once the work ends, on a thread of its own. The C library keeps
// what the program frees for its own later use, counted against the
// program meanwhile: the open of a 48-hour study frees megabytes (the
// reads' buffers, the analyses' tables as they grew) that the window does
// not ask for again, and what comes next (the study window painted) finds
// other memory. Long work is told by the windows' painter (BusyPainter.h),
// which finds it when the event loop has not run for its pace; once the
// loop runs again every free page is given back, however few: the open of
// a 48-hour study leaves under 4 MB free, and the trim took 2 ms of the
// return's thread on a loaded machine, the window's thread waiting at most
// for the heap's lock meanwhile. Short passes of the loop (a scroll, a
// paint) and the waits for the user cost nothing: no thread is kept
// between long works. Installed on the window's thread for the program's
// life.
class FreedMemoryReturn : public QObject {
public:
    // `giveBack` gives freed memory back (the C library's trim), for
    // tests; called on a thread that lasts as long as the give-back.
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
    void giveBackWhileWanted();

    std::function<void()> giveBack;
    // Whether a give-back waits for the loop.
    bool posted = false;
    std::mutex guard;
    // Whether a giver is at work, and whether it is to give back once more
    // when done; under `guard`.
    bool giving = false;
    bool again = false;
    // The last giver, ended or at work.
    std::thread giver;
};

}  // namespace platform

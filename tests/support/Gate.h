#pragma once

#include <condition_variable>
#include <mutex>

// A call held up until the test lets it go, as a server that stopped
// answering holds it. Shared with the call, which may outlive the test's
// look at it.
class Gate {
public:
    // Tells that the call came, and waits until it is let go.
    void pass();
    // Lets the call go; whether it came.
    bool enteredAndLetGo();
    // Whether the call came, as of now.
    bool came();
    // Waits until the call came, then lets it go; whether it came, within a
    // limit that only a broken test reaches (a call that never comes).
    bool enteredSoonAndLetGo();

private:
    std::mutex guard;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

#pragma once

#include <chrono>
#include <memory>

// A call to a folder that answers each of its requests `every` late, as the
// call's thread lives it: made by calling the object, it sends requests in
// system calls of `requestsInACall` each, one after another, until stopped
// (then true; false where it could not begin). Each answer wakes the thread
// inside its system call, which returns with its last request's answer, as
// a long read over a slow share does. Copies share one call, so that it may
// own itself on the thread that makes it.
class AnsweringFolder {
public:
    AnsweringFolder(std::chrono::milliseconds every, int requestsInACall);

    bool operator()() const;
    void stop() const;
    // The pace the last call kept, which a loaded machine may have slowed:
    // the longest silence its thread lived between two answers (the
    // folder's longest gap between them, and the call's thread's longest
    // wait for a processor, from its hand-over or one system call to the
    // next), with all the waiting thread's wait for one since the folder
    // was made (it looks at the call: its first look, late, sees a silence
    // since the hand-over), and its longest system call. Made on the thread
    // that waits for its calls.
    std::chrono::nanoseconds longestSilence() const;
    std::chrono::nanoseconds longestSystemCall() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

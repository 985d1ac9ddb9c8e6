#pragma once

#include <chrono>
#include <memory>

// A call its folder leaves unanswered while its thread wakes at the end of
// each turn (a hard CIFS mount's call sleeps 10 s at a time, an NFS call
// until its next retry): made by calling the object, it returns after
// `turns` turns, true, or false once stopped (within a turn). Copies share
// one call, so that it may own itself on the thread that makes it.
class RetryingCall {
public:
    RetryingCall(std::chrono::milliseconds turn, int turns);

    bool operator()() const;
    void stop() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

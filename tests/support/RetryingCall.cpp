#include "tests/support/RetryingCall.h"

#include <atomic>
#include <thread>

struct RetryingCall::State {
    State(std::chrono::milliseconds turn, int turns) : turn(turn), turns(turns) {}
    const std::chrono::milliseconds turn;
    const int turns;
    std::atomic<bool> stopped{false};
};

RetryingCall::RetryingCall(std::chrono::milliseconds turn, int turns)
    : state(std::make_shared<State>(turn, turns)) {}

// A plain sleep: the thread wakes at its end and at no other time.
bool RetryingCall::operator()() const {
    for (int turn = 0; turn < state->turns; ++turn) {
        if (state->stopped.load()) return false;
        std::this_thread::sleep_for(state->turn);
    }
    return true;
}

void RetryingCall::stop() const { state->stopped.store(true); }

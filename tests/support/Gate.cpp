/*
 * Holds a call and the test watching it at one meeting point: two flags under one mutex, each
 * staying set once raised, so either side may come first.
 */
#include "tests/support/Gate.h"

#include <chrono>

void Gate::pass() {
    std::unique_lock lock(guard);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
}

bool Gate::enteredAndLetGo() {
    std::unique_lock lock(guard);
    open = true;
    changed.notify_all();
    return entered;
}

bool Gate::came() {
    const std::lock_guard lock(guard);
    return entered;
}

bool Gate::enteredSoonAndLetGo() {
    {
        // Scoped, because enteredAndLetGo() locks the same non-recursive mutex again; the call is
        // let go even when the minute runs out.
        std::unique_lock lock(guard);
        changed.wait_for(lock, std::chrono::minutes(1), [this] { return entered; });
    }
    return enteredAndLetGo();
}

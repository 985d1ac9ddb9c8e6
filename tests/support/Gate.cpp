#include "tests/support/Gate.h"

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

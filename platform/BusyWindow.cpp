#include "platform/BusyWindow.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::busyWindow {
namespace {

struct Painter {
    std::mutex guard;
    std::shared_ptr<const std::function<void()>> call;
    // Whether there is one, for the calls of a process without it (the
    // door's, in the tools), which take no lock.
    std::atomic<bool> installed{false};
};

Painter& painter() {
    static Painter installed;
    return installed;
}

}  // namespace

void setPainter(std::function<void()> call) {
    Painter& installed = painter();
    auto kept = call ? std::make_shared<const std::function<void()>>(std::move(call)) : nullptr;
    const std::lock_guard<std::mutex> lock(installed.guard);
    installed.installed.store(kept != nullptr);
    installed.call = std::move(kept);
}

// Called outside the lock: the painter may take its time, and make calls of
// the door that call this again. A paint that cannot be asked for (no
// memory, a lock refused) is left to the next step.
void keepPainted() noexcept {
    Painter& installed = painter();
    if (!installed.installed.load(std::memory_order_relaxed)) return;
    try {
        std::shared_ptr<const std::function<void()>> call;
        {
            const std::lock_guard<std::mutex> lock(installed.guard);
            call = installed.call;
        }
        if (call) (*call)();
    } catch (...) {
    }
}

}  // namespace platform::busyWindow

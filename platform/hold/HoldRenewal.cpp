#include "platform/hold/HoldRenewal.h"

#include <utility>

namespace platform {

HoldRenewal::HoldRenewal(std::shared_ptr<OwnHold> hold, std::chrono::milliseconds period)
    : hold(std::move(hold)), period(period), worker([this] { run(); }) {}

HoldRenewal::~HoldRenewal() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

// Each renewal begins a period after the last one began, at once where that
// one took longer: over a folder that answers slowly the renewals follow
// its pace, and each confirms the hold before the last one's confirmation
// lapses (OwnHold::lookAndRenew).
void HoldRenewal::run() {
    std::unique_lock lock(mutex);
    auto next = std::chrono::steady_clock::now() + period;
    while (!wake.wait_until(lock, next, [this] { return stopping; })) {
        next = std::chrono::steady_clock::now() + period;
        if (!hold->renew()) return;
    }
}

}  // namespace platform

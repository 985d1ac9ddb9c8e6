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

void HoldRenewal::run() {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, period, [this] { return stopping; }))
        if (!hold->renew()) return;
}

}  // namespace platform

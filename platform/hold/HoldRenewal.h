#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/hold/OwnHold.h"

namespace platform {

// A holder's renewal of its hold (OwnHold::renew), on a thread of its own
// from the moment the hold is taken until the object ends, so that a long
// task on any other thread never stops it: one every period, or one after
// the other while each takes longer (a folder that answers slowly). It ends
// early once the hold is found lost or is let go.
class HoldRenewal {
public:
    HoldRenewal(std::shared_ptr<OwnHold> hold, std::chrono::milliseconds period);
    ~HoldRenewal();
    HoldRenewal(const HoldRenewal&) = delete;
    HoldRenewal& operator=(const HoldRenewal&) = delete;

private:
    void run();

    const std::shared_ptr<OwnHold> hold;
    const std::chrono::milliseconds period;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};

}  // namespace platform

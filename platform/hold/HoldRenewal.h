#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/hold/HoldOwner.h"

namespace platform {

// A holder's renewal of its hold file, on a thread of its own from the
// moment the hold is taken until the object ends, so that a long task on
// any other thread never stops it. At each renewal the hold is first
// checked to be still its own: its name still names the open file, and the
// text read through the name is the text this holder wrote (a network
// folder may keep a replaced file's inode number). Then the renewal count
// is written in place, always as many digits (HoldOwner), into the open
// file, never through the name, and flushed to the disk so that other
// computers' reads see it. Once the hold is found not its own it is lost
// for good: nothing more is written.
class HoldRenewal {
public:
    // `file` the hold's name, `fd` its open file (the caller's, open while
    // the object lives), `own` what it holds now.
    HoldRenewal(std::filesystem::path file, int fd, HoldOwner own,
                std::chrono::milliseconds period);
    ~HoldRenewal();
    HoldRenewal(const HoldRenewal&) = delete;
    HoldRenewal& operator=(const HoldRenewal&) = delete;

    // Whether a renewal found the hold no longer this program's. Cheap and
    // safe from any thread.
    bool lost() const { return gone.load(std::memory_order_acquire); }

private:
    void run();
    bool stillOwn() const;
    void renew();

    const std::filesystem::path file;
    const int fd;
    HoldOwner own;
    std::string ownText;
    const std::chrono::milliseconds period;
    std::atomic<bool> gone{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};

}  // namespace platform

#include "platform/hold/HoldCreation.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/hold/OwnHold.h"

namespace platform::holdCreation {
namespace {

// What the creation's thread and the start share: the start may have gone
// on (abandoned) by the time the creation ends.
struct Creation {
    std::mutex guard;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
    int fd = -1;
    std::exception_ptr failure;
};

}  // namespace

std::optional<int> makeWithin(const std::filesystem::path& file, const HoldOwner& own,
                              std::function<bool(int)> beforePublish,
                              std::chrono::milliseconds limit,
                              const std::function<void()>& waiting) {
    auto creation = std::make_shared<Creation>();
    std::thread([creation, file, own, beforePublish = std::move(beforePublish)] {
        int fd = -1;
        std::exception_ptr failure;
        try {
            fd = writeNewFileKeptOpen(file, own.text(), beforePublish);
        } catch (...) {
            failure = std::current_exception();
        }
        std::unique_lock lock(creation->guard);
        if (creation->abandoned) {
            lock.unlock();
            if (fd >= 0) OwnHold(file, fd, own).letGo();
            return;
        }
        creation->fd = fd;
        creation->failure = failure;
        creation->finished = true;
        creation->ended.notify_all();
    }).detach();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point last = Clock::now() + limit;
    constexpr std::chrono::milliseconds kSlice{100};
    // A creation slowed by a busy disk (its flush behind others) is no
    // folder that does not answer: nothing is told before a second.
    constexpr std::chrono::milliseconds kQuietWait{1000};
    const Clock::time_point telling = Clock::now() + kQuietWait;
    std::unique_lock lock(creation->guard);
    while (!creation->ended.wait_until(lock, std::min(last, Clock::now() + kSlice),
                                       [&creation] { return creation->finished; })) {
        const Clock::time_point now = Clock::now();
        if (now >= last) {
            creation->abandoned = true;
            return std::nullopt;
        }
        if (now < telling || !waiting) continue;
        lock.unlock();
        waiting();
        lock.lock();
    }
    if (creation->failure) std::rethrow_exception(creation->failure);
    return creation->fd;
}

}  // namespace platform::holdCreation

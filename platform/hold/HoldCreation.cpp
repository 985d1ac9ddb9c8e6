#include "platform/hold/HoldCreation.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/HeldFolders.h"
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
                              std::chrono::milliseconds limit) {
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
    const auto endedBy = [&creation](std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(creation->guard);
        return creation->ended.wait_until(lock, until, [&creation] { return creation->finished; });
    };
    const bool finished = heldFolders::awaitWatched(
        file.parent_path(), std::chrono::steady_clock::now() + limit, endedBy);
    const std::lock_guard lock(creation->guard);
    if (!finished && !creation->finished) {
        creation->abandoned = true;
        return std::nullopt;
    }
    if (creation->failure) std::rethrow_exception(creation->failure);
    return creation->fd;
}

}  // namespace platform::holdCreation

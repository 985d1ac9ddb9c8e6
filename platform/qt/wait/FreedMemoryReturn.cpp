#include "platform/qt/wait/FreedMemoryReturn.h"

#include <malloc.h>

#include <system_error>
#include <utility>

#include "platform/qt/wait/ServedWait.h"

namespace platform {

FreedMemoryReturn::FreedMemoryReturn(std::function<void()> giveBack)
    : giveBack(std::move(giveBack)) {}

FreedMemoryReturn::~FreedMemoryReturn() {
    if (giver.joinable()) giver.join();
}

// Posted: run once the loop runs again, the work ended (never inside a
// wait the work makes).
void FreedMemoryReturn::workedLong() {
    if (std::exchange(posted, true)) return;
    ServedWait::afterWaits(*this, [this] { giveBackSoon(); });
}

// A give-back asked for while one is under way makes one more, after it,
// on the same thread; otherwise a thread is started for it, the last one
// having ended (it needs the guard no more once it is not giving). Where
// the system has no thread to give now, this give-back is left out.
void FreedMemoryReturn::giveBackSoon() {
    posted = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (giving) {
        again = true;
        return;
    }
    if (giver.joinable()) giver.join();
    try {
        giver = std::thread([this] { giveBackWhileWanted(); });
        giving = true;
    } catch (const std::system_error&) {
    }
}

void FreedMemoryReturn::giveBackWhileWanted() {
    std::unique_lock<std::mutex> lock(guard);
    do {
        again = false;
        lock.unlock();
        giveBack();
        lock.lock();
    } while (again);
    giving = false;
}

// Free pages anywhere in the heap, not only at its top, in every arena.
void FreedMemoryReturn::trimHeap() { ::malloc_trim(0); }

}  // namespace platform

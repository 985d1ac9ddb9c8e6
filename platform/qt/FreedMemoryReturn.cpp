#include "platform/qt/FreedMemoryReturn.h"

#include <malloc.h>

#include <utility>

#include "platform/qt/ServedWait.h"

namespace platform {

// Give-backs asked for while one is under way make one more, after it.
FreedMemoryReturn::FreedMemoryReturn(std::function<void()> giveBack)
    : giveBack(std::move(giveBack)), giver([this] {
          std::unique_lock<std::mutex> lock(guard);
          while (true) {
              woken.wait(lock, [this] { return wanted || ending; });
              if (ending) return;
              wanted = false;
              lock.unlock();
              this->giveBack();
              lock.lock();
          }
      }) {}

FreedMemoryReturn::~FreedMemoryReturn() {
    {
        const std::lock_guard<std::mutex> lock(guard);
        ending = true;
    }
    woken.notify_one();
    giver.join();
}

// Posted: run once the loop runs again, the work ended (never inside a
// wait the work makes).
void FreedMemoryReturn::workedLong() {
    if (std::exchange(posted, true)) return;
    ServedWait::afterWaits(*this, [this] { giveBackSoon(); });
}

void FreedMemoryReturn::giveBackSoon() {
    posted = false;
    {
        const std::lock_guard<std::mutex> lock(guard);
        wanted = true;
    }
    woken.notify_one();
}

// Free pages anywhere in the heap, not only at its top, in every arena.
void FreedMemoryReturn::trimHeap() {
    if (::mallinfo2().fordblks >= kWorthGiving) ::malloc_trim(0);
}

}  // namespace platform

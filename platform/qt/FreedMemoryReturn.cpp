#include "platform/qt/FreedMemoryReturn.h"

#include <malloc.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <utility>

namespace platform {

FreedMemoryReturn::FreedMemoryReturn(std::function<void()> giveBack)
    : giveBack(std::move(giveBack)), waited(threadTime()) {
    // Emitted before each wait, also of a loop run inside work (a dialog's):
    // the work before it is given back for then.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                const std::chrono::nanoseconds now = threadTime();
                const bool worked = now - waited >= kLongWork;
                waited = now;
                if (worked) this->giveBack();
            });
}

std::chrono::nanoseconds FreedMemoryReturn::threadTime() {
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

// Free pages anywhere in the heap, not only at its top: half a millisecond
// after the open of a 48-hour study.
void FreedMemoryReturn::trimHeap() { ::malloc_trim(0); }

}  // namespace platform

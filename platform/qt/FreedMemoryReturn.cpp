#include "platform/qt/FreedMemoryReturn.h"

#include <malloc.h>

#include <QAbstractEventDispatcher>
#include <utility>

namespace platform {

FreedMemoryReturn::FreedMemoryReturn(std::function<void()> giveBack)
    : giveBack(std::move(giveBack)), woke(std::chrono::steady_clock::now()) {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        if (!waiting) return;
        waiting = false;
        woke = std::chrono::steady_clock::now();
    });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        const bool worked = !waiting && std::chrono::steady_clock::now() - woke >= kLongPass;
        waiting = true;
        if (worked) this->giveBack();
    });
}

// Free pages anywhere in the heap, not only at its top: half a millisecond
// after the open of a 48-hour study.
void FreedMemoryReturn::trimHeap() { malloc_trim(0); }

}  // namespace platform

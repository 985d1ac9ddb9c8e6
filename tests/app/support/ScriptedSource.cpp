/*
 * Plays a script of read results to the thread that reads, while another thread may watch, release
 * or cancel a blocked read. The mutex guards the three flags they share.
 */
#include "app/support/ScriptedSource.h"

#include <algorithm>

ScriptedSource::ScriptedSource(int channels, int rate, std::vector<int> readCounts)
    : channels(channels), rate(rate), counts(std::move(readCounts)) {}

int ScriptedSource::getProgress() {
    return counts.empty() ? 100 : next * 100 / static_cast<int>(counts.size());
}

int ScriptedSource::read(std::span<std::uint8_t> buffer) {
    const int index = next++;
    ++reads;
    // The blocking read uses up its script entry too: with {10, 20, 30} blocked at 1, the 20 is
    // never returned.
    if (index == blockingRead) {
        std::unique_lock lock(mutex);
        blocked = true;
        wake.notify_all();
        // A cancel or release made before the wait still counts, and cancel wins.
        wake.wait(lock, [this] { return cancelled || released; });
        return cancelled ? -1 : 0;
    }
    const int count = counts[static_cast<std::size_t>(index)];
    if (count > 0) std::fill_n(buffer.begin(), std::min<std::size_t>(count, buffer.size()), 1);
    return count;
}

void ScriptedSource::cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    wake.notify_all();
}

void ScriptedSource::release() {
    std::lock_guard lock(mutex);
    released = true;
    wake.notify_all();
}

bool ScriptedSource::isBlocked() {
    std::lock_guard lock(mutex);
    return blocked;
}

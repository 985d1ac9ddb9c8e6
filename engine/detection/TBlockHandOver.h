#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "model/TSignal.h"

// Blocks of a derived signal computed elsewhere (on a detection worker) and
// handed to the thread that owns the signal, so that it copies them instead
// of computing them again. Holds, per channel, the blocks put and not yet
// dropped; every block must hold exactly what the signal would compute.
// Used by one thread only: the owner of the signal it is set on.
template <class T>
class TBlockHandOver {
public:
    // Keeps the block's values (an empty vector is ignored).
    void put(int channel, int block, std::vector<T>&& values) {
        if (values.empty()) return;
        held[static_cast<std::size_t>(channel)].emplace_back(block, std::move(values));
    }

    // Copies the block to out (room for its length) when it is held.
    bool copyTo(int channel, int block, T* out) const {
        for (const auto& [index, values] : held[static_cast<std::size_t>(channel)]) {
            if (index != block) continue;
            std::copy(values.begin(), values.end(), out);
            return true;
        }
        return false;
    }

    // Forgets the channel's blocks before `block`; blocks are put in order.
    void dropBefore(int channel, int block) {
        auto& blocks = held[static_cast<std::size_t>(channel)];
        while (!blocks.empty() && blocks.front().first < block) blocks.pop_front();
    }

    void clear() {
        for (auto& blocks : held) blocks.clear();
    }

private:
    std::array<std::deque<std::pair<int, std::vector<T>>>, TSignal::kMaxChannels> held;
};

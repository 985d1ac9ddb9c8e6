#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Reuses the blocks a signal's cache gives back, so that a signal read from
// start to end allocates no memory per block once its cache is full (the cache
// frees one block before it loads the next). All blocks of a pool have one
// length.
template <class T>
class TBlockPool {
public:
    explicit TBlockPool(std::size_t blockLength) : length(blockLength) {}

    // A block of the pool's length with unspecified contents; owned by the
    // caller until it is given back.
    T* take() {
        if (spare.empty()) return new T[length];
        T* block = spare.back().release();
        spare.pop_back();
        return block;
    }

    // Takes a block made by take() back; null is ignored. Keeps a few spare
    // blocks and frees the rest.
    void give(T* block) {
        if (block == nullptr) return;
        if (spare.size() < kMaxSpare) {
            spare.emplace_back(block);
        } else {
            delete[] block;
        }
    }

private:
    static constexpr std::size_t kMaxSpare = 4;

    std::size_t length;
    std::vector<std::unique_ptr<T[]>> spare;
};

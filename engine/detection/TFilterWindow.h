#pragma once

#include <algorithm>

#include "model/TSignal.h"

// Copies positions [from, to) of a three-block view (previous, current, next
// block of `length` values each; position 0 is the first value of current)
// into dest, converting to D. Positions outside [-length, 2 * length) and
// those of an absent (null) block give 0. The copy runs segment by segment, so
// no per-value test of block edges is made.
template <class T, class D>
void gatherBlocks(const T* previous, const T* current, const T* next, int length, int from, int to,
                  D* dest) {
    const T* parts[3] = {previous, current, next};
    int pos = from;
    while (pos < to) {
        int end = to;
        const T* src = nullptr;
        if (length > 0 && pos < -length) {
            end = std::min(to, -length);
        } else if (length > 0 && pos < 2 * length) {
            const int part = pos < 0 ? 0 : (pos < length ? 1 : 2);
            const int partStart = (part - 1) * length;
            end = std::min(to, partStart + length);
            if (parts[part] != nullptr) src = parts[part] + (pos - partStart);
        }
        D* out = dest + (pos - from);
        if (src != nullptr) {
            std::transform(src, src + (end - pos), out, [](T v) { return static_cast<D>(v); });
        } else {
            std::fill(out, out + (end - pos), D{});
        }
        pos = end;
    }
}

// The previous, current and next block of one channel of a signal, through
// which a filter reads its input (and the detector walks the wavelet scales).
// Every block it holds carries one reference in the signal's cache, given back
// when the window moves on or dies. The signal is not owned and must outlive
// the window. Blocks are of type T (the viewed signal's sample type).
template <class T>
class TFilterWindow {
public:
    explicit TFilterWindow(TSignal* viewed)
        : length(viewed != nullptr ? viewed->getBlockSize() : 0), signal(viewed) {}
    ~TFilterWindow() { releaseAll(channel, block, previous, current, next); }

    TFilterWindow(const TFilterWindow&) = delete;
    TFilterWindow& operator=(const TFilterWindow&) = delete;

    // Takes blocks block - 1, block and block + 1 (null outside the signal)
    // before giving back the ones held so far, so that a block shared by two
    // successive positions is never evicted in between.
    void moveTo(int newChannel, int newBlock) {
        const T* oldPrevious = previous;
        const T* oldCurrent = current;
        const T* oldNext = next;
        const int oldChannel = channel;
        const int oldBlock = block;
        channel = newChannel;
        block = newBlock;
        previous = take(newBlock - 1);
        current = take(newBlock);
        next = take(newBlock + 1);
        releaseAll(oldChannel, oldBlock, oldPrevious, oldCurrent, oldNext);
    }

    // The value at position i from the start of the current block; 0 outside
    // [-length, 2 * length) or in an absent block.
    T at(int i) const {
        if (i < -length || i >= 2 * length) return T{};
        const T* data = i < 0 ? previous : (i < length ? current : next);
        if (data == nullptr) return T{};
        return data[i < 0 ? i + length : (i < length ? i : i - length)];
    }

    // Copies positions [from, to) into dest with the rules of at().
    template <class D>
    void gather(int from, int to, D* dest) const {
        gatherBlocks(previous, current, next, length, from, to, dest);
    }

    int getLength() const { return length; }
    int getChannel() const { return channel; }
    int getBlock() const { return block; }
    TSignal* getSignal() const { return signal; }
    const T* getPrevious() const { return previous; }
    const T* getCurrent() const { return current; }
    const T* getNext() const { return next; }

private:
    const T* take(int index) {
        if (signal == nullptr) return nullptr;
        return static_cast<const T*>(signal->getBlock(channel, index));
    }

    void releaseAll(int oldChannel, int oldBlock, const T* p, const T* c, const T* n) {
        if (signal == nullptr) return;
        if (p != nullptr) signal->releaseBlock(oldChannel, oldBlock - 1);
        if (c != nullptr) signal->releaseBlock(oldChannel, oldBlock);
        if (n != nullptr) signal->releaseBlock(oldChannel, oldBlock + 1);
    }

    int length;
    const T* previous = nullptr;
    const T* current = nullptr;
    const T* next = nullptr;
    TSignal* signal;
    int channel = 0;
    int block = -1;
};

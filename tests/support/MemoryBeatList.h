#pragma once

#include <vector>

#include "model/TBeatList.h"

// In-memory stand-in for the beat file: stores whole beats, reads them back as
// the file list does (id = index, signal = the list's signal, counted = class
// id >= 0). Lossless: unlike the file it keeps every value at full precision.
class MemoryBeatList : public TBeatList {
public:
    explicit MemoryBeatList(TSignal* signal = nullptr) : signal(signal) {}

    int getCount() const override { return static_cast<int>(beats.size()); }
    bool getBeat(int index, TBeat& beat) const override;
    int addBeat(const TBeat& beat) override;
    void setBeat(const TBeat& beat) override;
    void deleteBeat(int index) override;
    void undeleteBeat(int index) override;

    TSignal* getSignal() const { return signal; }
    // getBeat calls so far (a search's cost in reads).
    int getReadCount() const { return reads; }

private:
    bool inRange(int index) const { return index >= 0 && index < getCount(); }

    TSignal* signal;
    std::vector<TBeat> beats;
    mutable int reads = 0;
};

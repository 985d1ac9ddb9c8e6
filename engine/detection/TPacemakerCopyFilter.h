#pragma once

#include <vector>

#include "engine/detection/TFilter.h"

class TSignal;

// Writes the spike markers of an unfiltered reference signal back over a
// filtered one: for a channel whose bit (channel mod 32) is set in the mask,
// output(i) = the reference's sample when that equals the marker, else the
// input; other channels pass unchanged. The reference must number its blocks
// like the signal filtered (the recording at the head of the same chain); it
// is read through its own cache and is not owned.
class TPacemakerCopyFilter : public TFilter<signed char, signed char> {
public:
    TPacemakerCopyFilter(signed char marker, TSignal* reference, int channelMask)
        : marker(marker), reference(reference), channelMask(channelMask) {}

    void apply(TFilterWindow<signed char>& window, signed char* output) override;

    TSignal* getReference() const { return reference; }
    int getChannelMask() const { return channelMask; }

private:
    bool restores(int channel) const;

    signed char marker;
    TSignal* reference;
    int channelMask;
    // The reference's samples at the block being filtered.
    std::vector<signed char> original;
};

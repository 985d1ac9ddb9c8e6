/*
 * Copies the filtered block to the output first, so unselected channels are done at once, then
 * puts the marker back wherever the reference holds it.
 */
#include "engine/detection/TPacemakerCopyFilter.h"

bool TPacemakerCopyFilter::restores(int channel) const {
    const unsigned bit = static_cast<unsigned>(channel) % 32U;
    // Mask 5 (binary 101) selects channels 0 and 2; the unsigned cast keeps a set top bit from
    // being shifted in as a sign.
    return (static_cast<unsigned>(channelMask) >> bit & 1U) != 0;
}

void TPacemakerCopyFilter::apply(TFilterWindow<signed char>& window, signed char* output) {
    const int length = window.getLength();
    window.gather(0, length, output);
    if (reference == nullptr || !restores(window.getChannel())) return;
    original.resize(static_cast<std::size_t>(length));
    {
        TFilterWindow<signed char> referenceWindow(reference);
        referenceWindow.moveTo(window.getChannel(), window.getBlock());
        referenceWindow.gather(0, length, original.data());
    }
    for (int i = 0; i < length; ++i) {
        if (original[static_cast<std::size_t>(i)] == marker) output[i] = marker;
    }
}

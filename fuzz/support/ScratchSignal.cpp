/*
 * Turns an input byte into a channel count, 5 giving 2, and keeps one signal per count, made on
 * first request in the folder that survives between inputs.
 */
#include "fuzz/support/ScratchSignal.h"

#include <array>

#include "fuzz/support/FuzzFolder.h"

namespace fuzz {

int channelsOf(unsigned char selector) { return selector % 4 + 1; }

TRawFileSignal<signed char>* emptySignal(int channels) {
    static std::array<std::unique_ptr<TRawFileSignal<signed char>>, 4> signals;
    // A count outside 1 to 4 makes at() throw.
    auto& signal = signals.at(static_cast<std::size_t>(channels - 1));
    if (!signal) {
        const auto path = keptFolder() / ("signal-" + std::to_string(channels) + ".ecg");
        signal = std::make_unique<TRawFileSignal<signed char>>(path.c_str(), channels, kSignalRate,
                                                               4096, 1);
    }
    return signal.get();
}

}  // namespace fuzz

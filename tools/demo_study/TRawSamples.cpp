#include "tools/demo_study/TRawSamples.h"

#include "model/TSignal.h"

TRawSamples::TRawSamples(std::istream& raw, int channels)
    : raw(raw), channels(channels), block(static_cast<std::size_t>(4096 * channels)) {
    raw.read(block.data(), channels);
    failed = raw.bad();
    if (raw.gcount() == channels) held = static_cast<std::size_t>(channels);
}

// The first frame begins the first block: every read ends where a block of
// the recording ends, and each block is stored as soon as it has come whole.
void TRawSamples::appendTo(TSignal& signal) {
    const auto rest = [this] { return static_cast<std::streamsize>(block.size() - held); };
    while (raw.read(block.data() + held, rest()) || held + raw.gcount() > 0) {
        const int whole = static_cast<int>(held + raw.gcount()) / channels * channels;
        signal.appendSamples(reinterpret_cast<const signed char*>(block.data()), whole);
        held = 0;
    }
}

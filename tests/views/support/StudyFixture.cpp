/*
 * Assembles a study from an all-zero signal and a rhythm, with the study pointing into objects the
 * fixture owns.
 */
#include "views/support/StudyFixture.h"

#include <cmath>
#include <vector>

StudyFixture::StudyFixture(std::string_view rhythm, double seconds, int rate, int channels,
                           std::string start) {
    // Rounding gives a whole sample count per channel: 250 Hz for 10 s makes 2500.
    const auto n = static_cast<std::size_t>(std::lround(rate * seconds));
    signal = std::make_unique<MemorySignal>(
        rate,
        std::vector<std::vector<int>>(static_cast<std::size_t>(channels), std::vector<int>(n, 0)));
    sequence = std::make_unique<BeatSequence>(signal.get());
    sequence->add(rhythm);
    study.signal = signal.get();
    study.beats = &sequence->beats();
    study.classification = &sequence->classification();
    study.recordingDateTime = std::move(start);
}

/*
 * Builds the chain by letting each stage read the output of the one before it: stageOver wraps the
 * current output in a new signal and makes that the output, so the order of calls in buildChain is
 * the order of filtering. Without the pacemaker flag, "notch60hz" and "yes" give source, noise
 * stage, baseline stage.
 */
#include "engine/detection/TECGFilter.h"

#include "engine/detection/DisplayFilterTables.h"
#include "model/TSignal.h"

namespace {

constexpr int kFilteredRate = 250;
constexpr int kEveryChannel = 0xFFFF;

}  // namespace

TECGFilter::TECGFilter(TSignal* recording, const IConfigReader& settings)
    : TECGFilter(recording, TDisplayFilterSettings::read(settings)) {}

TECGFilter::TECGFilter(TSignal* recording, const TDisplayFilterSettings& settings)
    : source(recording), output(recording) {
    buildChain(settings);
}

void TECGFilter::buildChain(const TDisplayFilterSettings& settings) {
    // A null source also stops here, before anything dereferences it, and leaves the output null.
    if (source == nullptr || source->getSampleRate() != kFilteredRate) return;
    const bool paced = source->getPacemaker();
    if (paced) {
        removalFilter = std::make_unique<TPacemakerRemovalFilter>(TSignal::kEightBitMarker);
        removalSignal = stageOver(removalFilter.get());
    }
    addNoiseStage(settings.noise);
    if (settings.baseline == "yes") {
        baselineFilter = std::make_unique<Convolution8>(baselineTaps());
        baselineSignal = stageOver(baselineFilter.get());
    }
    // The copy filter gets the recording itself besides the chain's output as its input.
    if (paced) {
        copyFilter =
            std::make_unique<TPacemakerCopyFilter>(TSignal::kEightBitMarker, source, kEveryChannel);
        copySignal = stageOver(copyFilter.get());
    }
    copyChannelNames();
}

// Values are compared exactly, letter case included.
void TECGFilter::addNoiseStage(const std::string& noise) {
    // An unknown value leaves the span empty, so the next stage reads the current output directly.
    std::span<const double> taps;
    if (noise == "notch50hz") taps = notch50HzTaps();
    if (noise == "notch60hz") taps = notch60HzTaps();
    if (noise == "lowpass35hz") taps = lowpass35HzTaps();
    if (taps.empty()) return;
    noiseFilter = std::make_unique<Convolution8>(taps);
    noiseSignal = stageOver(noiseFilter.get());
}

// A new stage over the current output, which it then becomes.
std::unique_ptr<TECGFilter::Signal8> TECGFilter::stageOver(
    TFilter<signed char, signed char>* filter) {
    // The signal must be built before output moves on, since it takes the old output as its
    // source.
    auto stage = std::make_unique<Signal8>(output, filter);
    output = stage.get();
    return stage;
}

void TECGFilter::copyChannelNames() {
    for (int c = 0; c < source->getChannelCount(); ++c)
        output->getChannel(c)->setName(source->getChannel(c)->getName());
}

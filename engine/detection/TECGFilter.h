#pragma once

#include <memory>

#include "engine/detection/TConvolutionFilter.h"
#include "engine/detection/TDisplayFilterSettings.h"
#include "engine/detection/TGeneratedSignal.h"
#include "engine/detection/TPacemakerCopyFilter.h"
#include "engine/detection/TPacemakerRemovalFilter.h"

class IConfigReader;
class TSignal;

// The filtered view of a recording shown by the ECG strip and the report: for
// a 250 Hz recording the chain
//   [pacemaker removal] -> [noise filter] -> [baseline filter] -> [pacemaker copy]
// of derived signals, each stage present only under its condition (the
// pacemaker stages when the recording's pacemaker flag is set, the others by
// the settings). A recording at any other rate is shown unfiltered: the output
// is the source itself. The recording is never changed.
//
// The settings are read once, when the chain is built. The source is not
// owned and must outlive this object; the output signal belongs to it and is
// valid while it lives.
class TECGFilter {
public:
    TECGFilter(TSignal* source, const IConfigReader& settings);
    TECGFilter(TSignal* source, const TDisplayFilterSettings& settings);

    TECGFilter(const TECGFilter&) = delete;
    TECGFilter& operator=(const TECGFilter&) = delete;

    TSignal* getSource() const { return source; }
    // The last stage built, or the source when no stage was built.
    TSignal* getOutput() const { return output; }

private:
    using Signal8 = TGeneratedSignal<signed char, signed char>;
    using Convolution8 = TConvolutionFilter<signed char, signed char>;

    void buildChain(const TDisplayFilterSettings& settings);
    void addNoiseStage(const std::string& noise);
    std::unique_ptr<Signal8> stageOver(TFilter<signed char, signed char>* filter);
    void copyChannelNames();

    TSignal* source;
    // Declared so that members die from the end of the chain toward its head,
    // each signal before its filter.
    std::unique_ptr<TPacemakerRemovalFilter> removalFilter;
    std::unique_ptr<Signal8> removalSignal;
    std::unique_ptr<Convolution8> noiseFilter;
    std::unique_ptr<Signal8> noiseSignal;
    std::unique_ptr<Convolution8> baselineFilter;
    std::unique_ptr<Signal8> baselineSignal;
    std::unique_ptr<TPacemakerCopyFilter> copyFilter;
    std::unique_ptr<Signal8> copySignal;
    TSignal* output;
};

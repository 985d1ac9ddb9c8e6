#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/TSignal.h"

class TAmplifyFilter;
template <class In, class Out>
class TConvolutionFilter;
template <class In, class Out>
class TGeneratedSignal;
class TPacemakerCopyFilter;
class TPacemakerRemovalFilter;

// The user's choices of the pre-processing dialog. Channels 1 to 3 take the
// invert and clear choices; a fourth channel always keeps gain 1.0.
struct TPreProcessOptions {
    static constexpr int kEditableChannels = 3;

    std::array<bool, kEditableChannels> invert{};
    std::array<bool, kEditableChannels> clear{};
    bool denoise = false;
    // The mains notch at 250 Hz: 50 Hz when ticked, else 60 Hz.
    bool notch50Hz = true;

    // 0.0 when cleared (clear wins over invert), -1.0 when inverted, else 1.0.
    double channelGain(int channel) const;
};

// The pre-processing chain over a recording: pacemaker-spike removal (only
// for pacemaker-capable recorders), channel gain, FIR denoise (optional) and
// pacemaker-spike copy (capable recorders only), each stage a derived signal
// computed block by block from the one before. The last stage is shown in
// the preview and written out by save.
//
// Building sets the recording's marker value from the recorder version, as
// every derived stage copies it. The recording is not owned and must outlive
// the pipeline; so must the output given to save. UI thread only.
class TPreProcessPipeline {
public:
    static constexpr auto kSpikeMarker = static_cast<signed char>(TSignal::kEightBitMarker);

    // Throws EFormError "TFormPreProcess::rebuildFilterPipeline : unsupported
    // sampling rate" when denoise is asked at a rate other than 100 or
    // 250 Hz; nothing is left built then.
    TPreProcessPipeline(TSignal& recording, const TPreProcessOptions& options,
                        const std::string& recorderVersion);
    ~TPreProcessPipeline();
    TPreProcessPipeline(const TPreProcessPipeline&) = delete;
    TPreProcessPipeline& operator=(const TPreProcessPipeline&) = delete;

    // Recorders from version 3 on mark pacemaker spikes with -128.
    static bool isPacemakerCapable(const std::string& recorderVersion);
    // The FIR taps for a rate: 20 taps at 100 Hz; at 250 Hz the 55-tap notch
    // of 50 or 60 Hz; empty for any other rate.
    static std::span<const double> denoiseTaps(int rate, bool notch50Hz);

    // The signal to show and to save: the last stage.
    TSignal* getOutput() const;
    bool hasRemoval() const { return chain.removalSignal != nullptr; }
    bool hasDenoise() const { return chain.denoiseSignal != nullptr; }
    bool hasCopy() const { return chain.copySignal != nullptr; }

    // Called after each block with the gauge value ((blocks done) x 100 /
    // blocks, integer); false asks the save to stop after that block.
    using BlockDone = std::function<bool(int percent)>;
    // Appends every sample of the recording, through every stage, to output,
    // block by block with each block's recorded samples
    // (TSignal::getBlockSamples), so that output receives exactly the
    // recording's sample count per channel. False when stopped.
    bool save(TSignal& output, const BlockDone& blockDone);

private:
    // The four stages over one head signal.
    struct Chain {
        std::unique_ptr<TPacemakerRemovalFilter> removalFilter;
        std::unique_ptr<TSignal> removalSignal;
        std::vector<std::unique_ptr<TAmplifyFilter>> gainFilters;
        std::unique_ptr<TSignal> gainSignal;
        std::unique_ptr<TConvolutionFilter<signed char, signed char>> denoiseFilter;
        std::unique_ptr<TSignal> denoiseSignal;
        std::unique_ptr<TPacemakerCopyFilter> copyFilter;
        std::unique_ptr<TSignal> copySignal;
        TSignal* last = nullptr;
    };

    void buildChain(Chain& chain, TSignal& head);
    void appendBlock(TSignal& output, int block, int count);

    TSignal& recording;
    TPreProcessOptions options;
    bool capable;
    std::span<const double> taps;
    Chain chain;
};

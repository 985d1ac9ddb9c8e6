/*
 * Builds a chain of derived signals over a recording and writes its last stage out. The
 * constructor settles the denoise taps and the marker first, then buildChain links each stage to
 * the one before, in an order that keeps spikes out of the gain and FIR arithmetic and restores
 * them at the end. save pulls blocks from the last stage, which draws on the earlier ones, so
 * filtering happens as blocks are read. The stages hold raw pointers to the recording and to the
 * chain's filters, so these must live as long as the stages.
 */
#include "engine/detection/TPreProcessPipeline.h"

#include <algorithm>

#include "engine/detection/TAmplifyFilter.h"
#include "engine/detection/TConvolutionFilter.h"
#include "engine/detection/TGeneratedSignal.h"
#include "engine/detection/TPacemakerCopyFilter.h"
#include "engine/detection/TPacemakerRemovalFilter.h"
#include "platform/Errors.h"

namespace {

using Stage = TGeneratedSignal<signed char, signed char>;

// Each table is symmetric; written here as its first half, centre included.
constexpr std::array<double, 10> kLowpass100HzHalf = {
    0.0145847586,  -0.0152739403, 0.019417244,  -0.0202243213, 0.015141037,
    -0.0011106011, -0.0262074956, 0.0756959648, -0.1788796048, 0.6250977074};
constexpr std::array<double, 28> kPipelineNotch50HzHalf = {
    0.0016039697,  -0.0011919875, -0.0040526644, -0.0018781897, 0.0053408063,  0.007137142,
    -0.0032178265, -0.0134735033, -0.00525462,   0.0154704246,  0.0184603546,  -0.0078234712,
    -0.029906093,  -0.0107224236, 0.0303939995,  0.0340098819,  -0.0138970519, -0.0498255469,
    -0.0168351932, 0.0462154664,  0.0492336538,  -0.0195123662, -0.0664682987, -0.0213808148,
    0.057030948,   0.0582121099,  -0.0224319842, 0.9270231038};
constexpr std::array<double, 28> kPipelineNotch60HzHalf = {
    0.002224227,   -0.0003991697, -0.0042773187, -0.0005490051, 0.0069263056,  0.0016009511,
    -0.0110533748, -0.0044039936, 0.01531472,    0.0083216543,  -0.0201210399, -0.0142549195,
    0.024276313,   0.0216296434,  -0.0276056749, -0.030568963,  0.029127347,   0.0402071534,
    -0.0286248602, -0.0500091107, 0.0256362712,  0.0588896726,  -0.0203760739, -0.06609137,
    0.013084194,   0.0707183452,  -0.0045310356, 0.9276455807};

// The whole table of `count` taps from its first half: tap k = tap count-1-k.
template <std::size_t N>
std::vector<double> mirrored(const std::array<double, N>& half, std::size_t count) {
    std::vector<double> taps(count);
    // With 20 taps and a half of 10, taps 9 and 10 both take half[9] and tap 19 takes half[0];
    // with 55 taps, tap 27 is the single centre.
    for (std::size_t k = 0; k < count; ++k) taps[k] = half[std::min(k, count - 1 - k)];
    return taps;
}

// Static storage, because denoiseTaps hands out spans that view these vectors and the pipeline
// keeps one.
const std::vector<double> kLowpass100Hz = mirrored(kLowpass100HzHalf, 20);
const std::vector<double> kNotch50Hz = mirrored(kPipelineNotch50HzHalf, 55);
const std::vector<double> kNotch60Hz = mirrored(kPipelineNotch60HzHalf, 55);

}  // namespace

double TPreProcessOptions::channelGain(int channel) const {
    if (channel < 0 || channel >= kEditableChannels) return 1.0;
    if (clear[static_cast<std::size_t>(channel)]) return 0.0;
    return invert[static_cast<std::size_t>(channel)] ? -1.0 : 1.0;
}

bool TPreProcessPipeline::isPacemakerCapable(const std::string& recorderVersion) {
    return !recorderVersion.empty() && static_cast<unsigned char>(recorderVersion.front()) >= '3';
}

std::span<const double> TPreProcessPipeline::denoiseTaps(int rate, bool notch50Hz) {
    if (rate == 100) return kLowpass100Hz;
    if (rate == 250) return notch50Hz ? kNotch50Hz : kNotch60Hz;
    return {};
}

TPreProcessPipeline::TPreProcessPipeline(TSignal& recording, const TPreProcessOptions& options,
                                         const std::string& recorderVersion)
    : recording(recording), options(options), capable(isPacemakerCapable(recorderVersion)) {
    // Checked before the recording's marker is touched, so a refused rate leaves the recording as
    // it was.
    if (options.denoise) {
        taps = denoiseTaps(recording.getSampleRate(), options.notch50Hz);
        if (taps.empty())
            throw EFormError("TFormPreProcess::rebuildFilterPipeline : unsupported sampling rate");
    }
    recording.setMarkerFromVersion(recorderVersion);
    buildChain(chain, recording);
}

// Defined here, where the filter types are complete for unique_ptr to delete. Chain's members go
// in reverse order, so each signal is destroyed before its filter and the signal it reads.
TPreProcessPipeline::~TPreProcessPipeline() = default;

TSignal* TPreProcessPipeline::getOutput() const { return chain.last; }

void TPreProcessPipeline::buildChain(Chain& built, TSignal& head) {
    TSignal* current = &head;
    // Spikes go first: left in, a marker would be scaled by the gain and spread over its
    // neighbours by the FIR.
    if (capable) {
        built.removalFilter = std::make_unique<TPacemakerRemovalFilter>(kSpikeMarker);
        built.removalSignal = std::make_unique<Stage>(current, built.removalFilter.get());
        current = built.removalSignal.get();
    }
    std::vector<Stage::Filter*> gains;
    int copyMask = 0;
    for (int c = 0; c < head.getChannelCount(); ++c) {
        const double gain = options.channelGain(c);
        // A cleared channel gets no bit, or the copy stage would write spikes over its zeros. With
        // channel 1 of three cleared the mask is 1 + 4 = 5; an inverted channel keeps its bit.
        if (gain != 0.0) copyMask |= 1 << c;
        built.gainFilters.push_back(std::make_unique<TAmplifyFilter>(gain));
        gains.push_back(built.gainFilters.back().get());
    }
    built.gainSignal = std::make_unique<Stage>(current, std::span<Stage::Filter* const>(gains));
    current = built.gainSignal.get();
    if (!taps.empty()) {
        built.denoiseFilter = std::make_unique<TConvolutionFilter<signed char, signed char>>(taps);
        built.denoiseSignal = std::make_unique<Stage>(current, built.denoiseFilter.get());
        current = built.denoiseSignal.get();
    }
    if (capable) {
        // The reference is the head, not the current stage, whose markers the removal has
        // replaced.
        built.copyFilter = std::make_unique<TPacemakerCopyFilter>(kSpikeMarker, &head, copyMask);
        built.copySignal = std::make_unique<Stage>(current, built.copyFilter.get());
        current = built.copySignal.get();
    }
    for (int c = 0; c < head.getChannelCount(); ++c)
        current->getChannel(c)->setName(head.getChannel(c)->getName());
    built.last = current;
}

// Each block is written with its recorded samples only, so the tail's zeros
// (which the filters read as the silence after the end) never reach output.
bool TPreProcessPipeline::save(TSignal& output, const BlockDone& blockDone) {
    const int blocks = recording.getBlockCount();
    for (int b = 0; b < blocks; ++b) {
        appendBlock(output, b, recording.getBlockSamples(b));
        // Three blocks give 33, 66 and 100; a stop leaves the blocks appended so far in output.
        if (!blockDone((b + 1) * 100 / blocks)) return false;
    }
    return true;
}

void TPreProcessPipeline::appendBlock(TSignal& output, int block, int count) {
    TSignal& last = *chain.last;
    const int channels = last.getChannelCount();
    std::array<const signed char*, TSignal::kMaxChannels> arrays{};
    for (int c = 0; c < channels; ++c)
        arrays[static_cast<std::size_t>(c)] =
            static_cast<const signed char*>(last.getBlock(c, block));
    // A block is appended for all channels or for none, so the channels of output stay equally
    // long.
    const bool complete = std::all_of(arrays.begin(), arrays.begin() + channels,
                                      [](const signed char* a) { return a != nullptr; });
    if (complete) output.appendChannelSamples(arrays.data(), count);
    // Blocks obtained are released before the throw, so a failure leaves none held.
    for (int c = 0; c < channels; ++c)
        if (arrays[static_cast<std::size_t>(c)] != nullptr) last.releaseBlock(c, block);
    if (!complete) throw EHolterError("TPreProcessPipeline::save : bloque no disponible");
}

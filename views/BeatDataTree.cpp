/*
 * Builds the text tree that describes one beat: a root with its id, four lines for the whole beat
 * and a node for each channel of its signal. beatDataTree looks the beat up, then channelNode has
 * addWaveLines and addMeasureLines append to the same list, waves first. A channel measure the
 * beat does not hold adds no line, so the number of children varies.
 */
#include "views/BeatDataTree.h"

#include <cmath>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace {

using platform::translate;

// A number pattern with quoted words ("'RR=' 0.00 'seg.'"), translated first.
std::string patternText(const char* pattern, double value) {
    return platform::formatFloat(translate(pattern), value);
}

std::string typeLine(THolterStudy& study, const TBeat& beat) {
    // This test comes first, so an uncounted beat reads as false even when it has a class.
    if (!beat.counted) return translate("Falso latido");
    // An id below 1, a study without classification and an id that yields no class all end as
    // unclassified.
    const TBeatClass* cls = beat.classId >= 1 && study.classification != nullptr
                                ? study.classification->getClass(beat.classId)
                                : nullptr;
    return translate("Tipo= ") + (cls != nullptr ? cls->getLabel() : translate("No clasificado"));
}

void addWaveLines(const TBeat& beat, int c, std::vector<BeatDataNode>& lines) {
    static constexpr struct {
        int index;
        const char* missing;
    } waves[] = {{TBeat::Q_WAVE, "Onda Q ausente"},
                 {TBeat::R_WAVE, "Onda R ausente"},
                 {TBeat::S_WAVE, "Onda S ausente"}};
    bool all = true;
    for (const auto& wave : waves) all = all && beat.hasChannelValue(c, wave.index);
    // One line stands for all three waves; otherwise only the absent ones are named, so a beat
    // with Q and R gives just the line for S.
    if (all) {
        lines.push_back({translate("QRS presente"), {}});
        return;
    }
    for (const auto& wave : waves) {
        if (!beat.hasChannelValue(c, wave.index)) lines.push_back({translate(wave.missing), {}});
    }
}

// Takes a sign code: only -1 and 1 have a direction, and any other result, 0 included, reads as
// horizontal.
std::string slopeText(double value) {
    const int sign = platform::truncToInt(value);
    if (sign == -1) return translate("negativa");
    if (sign == 1) return translate("positiva");
    return translate("horizontal");
}

// Sample units to the millimetres of a 10 mm/mV trace, whatever gain the
// strip shows.
double millimetres(double sampleUnits, const TChannel& channel) {
    // With a scale of 0.005 mV per unit, 20 units are 0.1 mV and so 1 mm.
    return sampleUnits * channel.getScale() * 10;
}

void addMeasureLines(const TBeat& beat, int c, const TChannel& channel,
                     std::vector<BeatDataNode>& lines) {
    const auto add = [&lines](std::string text) { lines.push_back({std::move(text), {}}); };
    if (beat.hasChannelValue(c, TBeat::ST_LEVEL)) {
        const double level = millimetres(beat.getChannelValue(c, TBeat::ST_LEVEL), channel);
        add(fillPrintfTemplate(translate("Desnivel ST= %.1f mm"),
                               {platform::formatFloat("0.0", level)}));
    }
    if (beat.hasChannelValue(c, TBeat::ST_SLOPE))
        add(translate("Pendiente ST= ") + slopeText(beat.getChannelValue(c, TBeat::ST_SLOPE)));
    if (beat.hasChannelValue(c, TBeat::QRS_AMPLITUDE)) {
        const double amplitude =
            millimetres(beat.getChannelValue(c, TBeat::QRS_AMPLITUDE), channel);
        add(patternText("'Amplitud QRS=' 0.0 'mm'", amplitude));
    }
    if (beat.hasChannelValue(c, TBeat::QRS_WIDTH))
        add(patternText("'Ancho QRS=' 0.00 'seg.'", beat.getChannelValue(c, TBeat::QRS_WIDTH)));
    if (beat.hasChannelValue(c, TBeat::PR_INTERVAL))
        add(patternText("'Intervalo PR=' 0.00 'seg.'",
                        beat.getChannelValue(c, TBeat::PR_INTERVAL)));
    // QT comes last because QTc needs it; without QT neither line is added.
    if (!beat.hasChannelValue(c, TBeat::QT_INTERVAL)) return;
    const double qt = beat.getChannelValue(c, TBeat::QT_INTERVAL);
    add(patternText("'Intervalo QT=' 0.00 'seg.'", qt));
    // RR belongs to the beat, not the channel. A QT of 0.40 s with an RR of 0.64 s gives 0.40 /
    // 0.8 = 0.50 s, and the test keeps zero out of the division.
    const double rr = beat.getValue(TBeat::RR);
    // Bazett's correction; a beat whose RR was annulled has none.
    if (rr > 0) add(patternText("'Intervalo QTc=' 0.00 'seg.'", qt / std::sqrt(rr)));
}

BeatDataNode channelNode(const TBeat& beat, int c, const TChannel& channel) {
    BeatDataNode node{channel.getName(), {}};
    addWaveLines(beat, c, node.children);
    addMeasureLines(beat, c, channel, node.children);
    return node;
}

}  // namespace

std::optional<BeatDataNode> beatDataTree(THolterStudy& study, int beatId) {
    TBeat beat;
    // A study without a beat list and an id that getBeat does not find both give nullopt.
    if (study.beats == nullptr || !study.beats->getBeat(beatId, beat)) return std::nullopt;
    BeatDataNode root{
        fillPrintfTemplate(translate("Latido  [id=%i]"), {platform::formatInt(beat.id)}), {}};
    root.children.push_back({typeLine(study, beat), {}});
    root.children.push_back({patternText("'RR=' 0.00 'seg.'", beat.getValue(TBeat::RR)), {}});
    root.children.push_back(
        {patternText("'RR prom.=' 0.00 'seg.'", beat.getValue(TBeat::REFERENCE_RR)), {}});
    root.children.push_back({patternText("'BPM=' 0 'bpm'", beat.getValue(TBeat::HEART_RATE)), {}});
    const TSignal* signal = beat.signal;
    const int channels = signal != nullptr ? signal->getChannelCount() : 0;
    for (int c = 0; c < channels; ++c) {
        const TChannel* channel = signal->getChannel(c);
        // A null channel is skipped, but c still counts it, so the beat's values stay matched to
        // their channel.
        if (channel != nullptr) root.children.push_back(channelNode(beat, c, *channel));
    }
    return root;
}

/*
 * Generates an artificial ECG and stores it as signal, beat and class files that the displays can
 * open. The signal is written first, because the beat list and the classification are both built
 * on it. Each generated beat is then turned into a TBeat, assigned to a class slot and added to
 * the list, and the classes receive their members at the end. The accessors dereference objects
 * the constructor has created, so they hold for the life of the study.
 */
#include "tools/components_demo/SyntheticStudy.h"

#include <algorithm>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "platform/numbers/DateTime.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"

namespace {

constexpr int kRate = 250;
constexpr int kHeaderSize = 4096;

SynthOptions synthOptions(const SyntheticStudy::Options& options) {
    SynthOptions o;
    o.sampleRate = kRate;
    o.channels = options.channels;
    o.duration_s = options.hours * 3600;
    o.heartRate_bpm = 70;
    o.rrVariation = 0.08;
    o.ventricularEvery = 37;
    o.supraventricularEvery = 53;
    o.pacedEvery = 101;
    o.noise = 1.5;
    o.wander = 6;
    // Each pair is a start and a length in seconds: 2.6 s at 10 minutes and 3 s at 5 h 30 s, the
    // spot where the demo strip opens.
    o.pauses = {{600.0, 2.6}, {3600.0 * 5 + 30, 3.0}};
    return o;
}

}  // namespace

void useColourGroupTypeLabels() {
    // A static local is initialised once, so later calls skip the loop.
    static const bool done = [] {
        const char* labels[] = {"Normal",     "Ventricular",  "Fusion", "Supra ventricular",
                                "Marcapasos", "Indeterminado"};
        // Labels are indexed by type number, so their order must follow the type constants and the
        // table must hold kTypeCount entries.
        for (int type = 0; type < TBeatClassification::kTypeCount; ++type) {
            TBeatClassification::setBasicTypeLabel(type, labels[type]);
        }
        return true;
    }();
    (void)done;
}

SyntheticStudy::SyntheticStudy(const std::string& folder, const Options& options)
    : synth(std::make_unique<TSyntheticEcg>(synthOptions(options))) {
    writeSignal(folder + "/study.ecg");
    // At least 4 classes leave one for normal beats after the three special ones; classSlot
    // divides by that number of normal classes.
    writeBeatsAndClasses(folder, std::max(options.classCount, 4));
}

SyntheticStudy::~SyntheticStudy() = default;

TSignal& SyntheticStudy::signal() const { return *ecgSignal; }
TBeatList& SyntheticStudy::beats() const { return *beatList; }
TBeatClassification& SyntheticStudy::classes() const { return *classification; }

double SyntheticStudy::startDateTime() const {
    return *platform::encodeDateTime({2026, 12, 1, 8, 0, 3, 0});
}

void SyntheticStudy::writeSignal(const std::string& path) {
    auto file = std::make_unique<TRawFileSignal<signed char>>(
        path.c_str(), synth->getOptions().channels, kRate, kHeaderSize, 1);
    // Rendering in blocks keeps memory small: 48 h at 250 Hz is 43,200,000 frames, written in 660
    // blocks, the last one shorter.
    constexpr int kFrames = 1 << 16;
    std::vector<signed char> frames(static_cast<std::size_t>(kFrames) *
                                    synth->getOptions().channels);
    for (int first = 0; first < synth->getSampleCount(); first += kFrames) {
        const int count = std::min(kFrames, synth->getSampleCount() - first);
        synth->renderFrames(first, count, frames.data());
        // The count passed is in samples, so frames are multiplied by the channel count.
        file->appendSamples(frames.data(), count * synth->getOptions().channels);
    }
    file->setMarkerValue(TSignal::kEightBitMarker);
    file->setPacemaker(true);
    // Ownership moves to the base-class pointer only after the calls made through the raw-file
    // type.
    ecgSignal = std::move(file);
}

std::vector<int> SyntheticStudy::makeClasses(int classCount) {
    // Normal classes first, then one each of ventricular, supraventricular and paced beats.
    std::vector<int> ids;
    for (int slot = 0; slot < classCount; ++slot) {
        // Counts from the first special slot. With classCount 4, slot 0 gives -1 (normal) and
        // slots 1, 2 and 3 give 0, 1 and 2.
        const int extra = slot - (classCount - 3);
        const int type = extra < 0    ? TBeatClassification::NORMAL
                         : extra == 0 ? TBeatClassification::VENTRICULAR
                         : extra == 1 ? TBeatClassification::SUPRAVENTRICULAR
                                      : TBeatClassification::PACED;
        TBeatClass* cls = classification->newClass();
        cls->setLabel(type, "");
        ids.push_back(cls->getId());
    }
    return ids;
}

// Must match the slot order of makeClasses, since the result indexes its ids. Only kinds without a
// case of their own advance normalSeen.
int SyntheticStudy::classSlot(SynthBeatKind kind, int& normalSeen, int classCount) {
    const int normalClasses = classCount - 3;
    switch (kind) {
        case SynthBeatKind::Ventricular:
            return normalClasses;
        case SynthBeatKind::Supraventricular:
            return normalClasses + 1;
        case SynthBeatKind::Paced:
            return normalClasses + 2;
        default:
            // With three normal classes, normal beats 0 to 49 go to slot 0, 50 to 99 to slot 1,
            // 100 to 149 to slot 2, and beat 150 returns to slot 0.
            return normalSeen++ / 50 %
                   normalClasses;  // runs of 50 spread each class over the recording
    }
}

void SyntheticStudy::writeBeatsAndClasses(const std::string& folder, int classCount) {
    beatList =
        std::make_unique<TRawFileBeatList>(ecgSignal.get(), (folder + "/study.beats").c_str(), 1);
    classification = std::make_unique<TRawFileBeatClassification>(
        ecgSignal.get(), beatList.get(), (folder + "/study.class").c_str(), 1);
    const std::vector<int> classIds = makeClasses(classCount);
    std::vector<std::vector<int>> members(classIds.size());
    const std::vector<SynthBeat>& truth = synth->getBeats();
    // Starts near 60 / 70, the RR in seconds at the generator's 70 bpm.
    double reference = 0.857;
    int normalSeen = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const int slot = classSlot(truth[i].kind, normalSeen, classCount);
        // The first beat has no predecessor and gets 0, which DemoSeries skips.
        const double rr = i == 0 ? 0.0 : truth[i].time_s - truth[i - 1].time_s;
        TBeat beat = makeBeat(truth[i], rr, reference);
        beat.classId = classIds[static_cast<std::size_t>(slot)];
        // The id returned by addBeat is kept so the class can be given its members later.
        members[static_cast<std::size_t>(slot)].push_back(beatList->addBeat(beat));
        // Updated after the beat is made, so each beat carries the reference from before it. A
        // normal RR of 0.8 moves 0.857 to 0.8513; ectopic and paced beats leave it alone.
        if (rr > 0 && truth[i].kind == SynthBeatKind::Normal)
            reference = 0.9 * reference + 0.1 * rr;
    }
    for (std::size_t slot = 0; slot < classIds.size(); ++slot) {
        TBeatClass* cls = classification->getClass(classIds[slot]);
        // Twenty members shape the average pattern; the rest only join.
        for (std::size_t k = 0; k < std::min<std::size_t>(members[slot].size(), 20); ++k)
            cls->addBeat(members[slot][k]);
        cls->setBeatIds(members[slot]);
    }
}

// Lays out the waves at fixed offsets from the true beat time, the same on each channel. The beat
// starts 0.06 s before that time and lasts 0.12 s, so it is centred on it.
TBeat SyntheticStudy::makeBeat(const SynthBeat& truth, double rr, double referenceRR) const {
    const double r = truth.time_s;
    TBeat beat(0, ecgSignal.get());
    beat.time = r - 0.06;
    beat.duration = 0.12;
    beat.setValue(TBeat::RR, rr);
    beat.setValue(TBeat::REFERENCE_RR, referenceRR);
    for (int c = 0; c < ecgSignal->getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, r);
        beat.setChannelValue(c, TBeat::R_WAVE, r);
        beat.setChannelValue(c, TBeat::Q_WAVE, r - 0.03);
        beat.setChannelValue(c, TBeat::S_WAVE, r + 0.03);
        beat.setChannelValue(c, TBeat::T_WAVE, r + 0.3);
        // Ventricular beats get no P wave position.
        if (truth.kind != SynthBeatKind::Ventricular)
            beat.setChannelValue(c, TBeat::P_WAVE, r - 0.16);
    }
    return beat;
}

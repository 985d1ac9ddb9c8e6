#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/TBeat.h"
#include "tools/synth/TSyntheticEcg.h"

class TBeatClassification;
class TBeatList;
class TSignal;

// A synthetic study in study files for the display demo and the display
// benchmarks: a 250 Hz recording from TSyntheticEcg written to "study.ecg"
// (after a 4096-byte header area), its true beats in "study.beats" and their
// classes in "study.class", all in `folder`, which must exist. Normal beats
// are spread over classCount - 3 classes, then one class each of
// ventricular, supraventricular and paced beats. The basic type labels must
// be set first (useColourGroupTypeLabels). Building 48 h takes some seconds.
class SyntheticStudy {
public:
    struct Options {
        double hours = 48;
        int channels = 4;
        int classCount = 4;  // at least 4
    };

    SyntheticStudy(const std::string& folder, const Options& options);
    ~SyntheticStudy();

    TSignal& signal() const;
    TBeatList& beats() const;
    TBeatClassification& classes() const;
    const TSyntheticEcg& ecg() const { return *synth; }
    // Date-time of the recording start (1 December 2026, 08:00:03).
    double startDateTime() const;

private:
    void writeSignal(const std::string& path);
    std::vector<int> makeClasses(int classCount);
    static int classSlot(SynthBeatKind kind, int& normalSeen, int classCount);
    void writeBeatsAndClasses(const std::string& folder, int classCount);
    TBeat makeBeat(const SynthBeat& truth, double rr, double referenceRR) const;

    std::unique_ptr<TSyntheticEcg> synth;
    std::unique_ptr<TSignal> ecgSignal;
    std::unique_ptr<TBeatList> beatList;
    std::unique_ptr<TBeatClassification> classification;
};

// Basic type labels equal to the colour group's entry names ("Normal",
// "Ventricular", ...), once per process.
void useColourGroupTypeLabels();

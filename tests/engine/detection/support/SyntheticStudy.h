#pragma once

#include <cmath>
#include <map>
#include <memory>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/THolterStudy.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

// A study over a synthetic recording, with an in-memory beat list and
// classification.
class SyntheticStudy {
public:
    explicit SyntheticStudy(const SynthOptions& options, const char* version = "")
        : ecg(options), signal(ecg), beats(&signal) {
        useTestTypeLabels();
        classification = std::make_unique<MemoryBeatClassification>(&signal, &beats);
        study.signal = &signal;
        study.beats = &beats;
        study.classification = classification.get();
        study.deviceProperties["version"] = version;
    }

    // Class type of the detected beat nearest each true beat of a kind
    // (within 0.1 s of its channel-0 R time), counted by type.
    std::map<int, int> typesOf(SynthBeatKind kind) {
        std::map<int, int> counts;
        TBeat beat;
        std::size_t next = 0;
        const auto& truth = ecg.getBeats();
        for (int i = 0; i < beats.getCount(); ++i) {
            beats.getBeat(i, beat);
            const double r = beat.getChannelValue(0, TBeat::FIDUCIAL);
            while (next < truth.size() && truth[next].time_s < r - 0.1) ++next;
            if (next == truth.size() || std::fabs(truth[next].time_s - r) > 0.1 ||
                truth[next].kind != kind)
                continue;
            const TBeatClass* c =
                beat.classId > 0 ? classification->getClass(beat.classId) : nullptr;
            ++counts[c != nullptr ? c->getType() : -1];
        }
        return counts;
    }

    TSyntheticEcg ecg;
    TSyntheticSignal signal;
    MemoryBeatList beats;
    std::unique_ptr<MemoryBeatClassification> classification;
    THolterStudy study;
};

#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/detection/ClassDecisionTable.h"
#include "engine/detection/ConvolutionPeak.h"
#include "engine/detection/TLabellingParameters.h"

class TBeat;
class TBeatClass;
class TBeatClassification;
class TBeatList;

// One labelling pass over every class of a classification: the dominant
// class is type 0; every other class takes the type of a like earlier class
// (by size) or else the decision table's; one-beat indeterminate classes are
// looked at beat by beat; indeterminate classes get an RR subtype.
//
// Each class's average patterns (and their reversals) are computed once per
// pass, on first use. The classification and beat list are not owned.
// Texts thrown by the classification pass through; classes labelled before
// keep their labels.
class TClassLabelling {
public:
    static constexpr int kMaxChannels = 4;
    static constexpr int kMaxTriedClasses = 30;
    // Called with the percent (0 to 100) after every tenth class.
    using Progress = std::function<void(double percent)>;

    TClassLabelling(TBeatClassification& classification, const TBeatList* beatList,
                    int channelCount, const TLabellingParameters& parameters, Progress progress);

    void run();

    // Type 0, 1 or 5 of the beat of a one-beat class: 5 unless the beat and
    // one of its counted neighbours have a regular RR; then 1 when its
    // narrowest polar QRS is wider than 0.14 s, else 0.
    static int singleBeatType(const TBeat& beat, const TBeatList& beatList, int channelCount);

    // meanRR / mean reference RR; 0 when that is not positive.
    static double classRRRatio(double meanRR, double meanRRDeviation);

private:
    struct Entry {
        TBeatClass* beatClass = nullptr;
        int members = 0;
        double meanRR = 0.0;
        double meanRRDeviation = 0.0;
        bool paced = false;
        bool patternsReady = false;
        std::array<PeakOperand, kMaxChannels> patterns;
        std::array<PeakOperand, kMaxChannels> reversedPatterns;
    };

    void collectClasses();
    int chooseDominant() const;
    void labelClass(int position);
    int matchEarlierClass(int position);
    TClassMeasures measure(int position);
    void labelSingleBeatClasses();
    void labelRRSubtypes();
    Entry& withPatterns(int position);

    TBeatClassification& classification;
    const TBeatList* beatList;
    int channelCount;
    TLabellingParameters parameters;
    Progress progress;
    std::vector<Entry> entries;
    int dominant = 0;
};

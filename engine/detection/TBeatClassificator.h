#pragma once

#include <vector>

#include "engine/detection/IQRSDetectorObserver.h"
#include "engine/detection/TLabellingParameters.h"

class IBeatClassificatorObserver;
class TBeat;
class TBeatClassification;
class TBeatList;
class TQRSDetector;
class TSignal;

// Base of the beat classifiers. Registered with a QRS detector during a run,
// it hands every counted beat to the subclass (classifyBeat) and collects the
// others in the classification's deleted class; at the end it saves the
// classification and labels every class with a basic type (0 N, 1 V, 3 S,
// 4 P, 5 U; never 2) by comparison with a dominant normal class, and gives
// indeterminate classes an RR subtype.
//
// Calling order: construct; set parameters and `classification`; begin;
// beats arrive through beatDetected; end (subclasses call it last); destroy.
// The beat list, signal, classification, detector and observers belong to the
// caller and must outlive the run. Single-threaded (the detector's thread).
// Ratios are plain fractions (0.95), intervals seconds.
class TBeatClassificator : public IQRSDetectorObserver {
public:
    TBeatClassificator() = default;
    // Unregisters from the detector when end was not reached (an aborted
    // run), so the detector must still exist at that moment.
    virtual ~TBeatClassificator();
    TBeatClassificator(const TBeatClassificator&) = delete;
    TBeatClassificator& operator=(const TBeatClassificator&) = delete;

    // A counted beat goes to classifyBeat, any other to the deleted class.
    void beatDetected(TQRSDetector* detector, const TBeat& beat) override;

    // Keeps the three pointers and, with a detector, registers with it.
    // Throws EFormError naming the class when no classification was set.
    virtual void begin(TBeatList* beatList, TSignal* signal, TQRSDetector* detector);
    // Saves the classification, unregisters from the detector and labels the
    // classes. Texts thrown by the classification pass through; classes
    // labelled before the throw keep their labels.
    virtual void end();

    // A type outside 0..5 is ignored. A disabled type is never given by the
    // decision table nor by the one-beat pass.
    void setTypeDisabled(int type, bool disabled);
    void setNormalRRRatio(double value) { parameters.normalRRRatio = value; }
    void setPrematureRRRatio(double value) { parameters.prematureRRRatio = value; }
    void setNormalQRSInterval(double seconds) { parameters.normalQRSInterval = seconds; }
    void setWideQRSInterval(double seconds) { parameters.wideQRSInterval = seconds; }
    void setNormalMorphFactor(double value) { parameters.normalMorphFactor = value; }
    void setAbnormalMorphFactor(double value) { parameters.abnormalMorphFactor = value; }
    const TLabellingParameters& getParameters() const { return parameters; }

    // Appended without a duplicate check; removeObserver removes every entry.
    void addObserver(IBeatClassificatorObserver* observer);
    void removeObserver(IBeatClassificatorObserver* observer);

    // The study's classification, stored by the owner before begin.
    TBeatClassification* classification = nullptr;

protected:
    // Puts one counted beat into a class.
    virtual void classifyBeat(const TBeat& beat) = 0;

    // Calls every observer in registration order; an observer may remove
    // itself (or another) from inside the call.
    void notifyProgress(const char* stage, double percent);
    // The labelling pass over every class of the classification.
    void labelClasses();
    // Type 0, 1 or 5 of the beat of a one-beat class, from the rhythm around
    // it and its narrowest QRS.
    int classifySingleBeat(const TBeat& beat) const;

    TBeatList* beatList = nullptr;
    TSignal* signal = nullptr;
    TQRSDetector* detector = nullptr;

private:
    TLabellingParameters parameters;
    std::vector<IBeatClassificatorObserver*> observers;
    int notifyDepth = 0;
    bool observersRemoved = false;
    bool registered = false;
};

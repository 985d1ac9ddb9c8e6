#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/detection/TProcessingParameters.h"
#include "model/ProcessingRange.h"

class IBeatClassificatorObserver;
class IProcessingRunObserver;
class TBeatClusterizer;
class TBeatList;
class TECGWaveletTransform;
class THolterStudy;
class TPacemakerFinder;
class TPacemakerRemovalFilter;
class TQRSDetector;
class TSignal;

// Detection and classification of one study, driven one step at a time:
// the study's signal (resampled to 250 Hz, or with its pacemaker spikes taken
// out) goes through the wavelet transform and QRS detector into the study's
// beat list, and the beats are clustered into the study's classification
// and labelled. Every recorded sample is detected, the final partial
// block's included.
//
// Calling order: construct; add observers; start; step while isDetecting()
// (an observer or the caller may cancel between steps); finish. run() does
// all of it. The engine objects live from start until finish or until the
// run is destroyed, whichever comes first; a failure in start or finish
// releases them before it passes on, and so does destroying an unfinished
// run. Beats and classes already added stay in the study.
//
// The study, its signal, beat list and classification, and the observers are
// not owned and must outlive the run. UI thread only.
class TProcessingRun {
public:
    // Runs `classify` with the record rewrites of `beats` gathered by the
    // list's owner (storage::gatherRewrites over a beat file): building the
    // classes rewrites every beat's record in index order, which would
    // otherwise reach a file in one write a beat. Empty where the beat list
    // has no file to gather writes for.
    using RewriteGathering =
        std::function<void(TBeatList& beats, const std::function<void()>& classify)>;

    // Throws EFormError naming the class when the study lacks a signal, a
    // beat list or a classification. Whoever builds a run gives the
    // gathering, so no caller of finish or run has to remember it.
    TProcessingRun(THolterStudy& study, const TProcessingParameters& parameters,
                   RewriteGathering gatherRewrites);
    ~TProcessingRun();
    TProcessingRun(const TProcessingRun&) = delete;
    TProcessingRun& operator=(const TProcessingRun&) = delete;

    // Recorders from version 3 on mark pacemaker spikes with -128.
    static bool isPacemakerCapable(std::string_view recorderVersion);

    // Whether the channels are detected on threads of their own, ahead of
    // the beat building (by default when the process may run on more than
    // one core); the beats are the same either way. Takes effect at start.
    void setParallel(bool value) { parallel = value; }
    bool isParallel() const { return parallel; }

    // Builds the engine, starts the detector over `range` as given (an end of
    // 0: no end of its own) and then fixes the end the steps run to by the
    // end rules. Texts thrown while building (such as the transform's rate
    // error) pass on after the release.
    void start(const processing::Range& range, processing::RangeMode mode);
    // Detects one block of every channel, then tells the observers. Does
    // nothing once detection is over.
    void step();
    // Started, not finished, not cancelled and before the end.
    bool isDetecting() const;
    // Stops the steps; finish still classifies the beats found so far.
    void cancel() { cancelled = true; }
    bool isCancelled() const { return cancelled; }
    // Notes the span covered in the study's processedSpan (up to where
    // detection stopped when cancelled), builds the pending beats, clusters
    // and labels (classification observers told of "merge", "classes",
    // "labeling"), then releases the engine. True when the run was not
    // cancelled. The beats are built and classified inside the run's
    // rewrite gathering.
    bool finish();
    // start, every step, finish.
    bool run(const processing::Range& range, processing::RangeMode mode);

    // Whether the engine objects exist (from start until their release).
    bool isBuilt() const { return detector != nullptr; }
    // The gauge value of the last step.
    int getPercent() const { return percent; }
    double getCurrentTime() const;
    const processing::Range& getRange() const { return range; }
    int getBeatCount() const;

    void addObserver(IProcessingRunObserver* observer);
    void removeObserver(IProcessingRunObserver* observer);
    // Told of the classification stages during finish.
    void addClassificationObserver(IBeatClassificatorObserver* observer);
    void removeClassificationObserver(IBeatClassificatorObserver* observer);

private:
    void build(const processing::Range& range);
    TSignal* buildSource();
    void buildDetector(TSignal* source, const processing::Range& range);
    void classify();
    void notifyProgress();
    // Deletes the engine objects from the clusterizer down to the source.
    void release();

    THolterStudy& study;
    TProcessingParameters parameters;
    RewriteGathering gatherRewrites;
    processing::Range range;
    int percent = 0;
    bool cancelled = false;
    bool finished = false;
    bool parallel;
    std::vector<IProcessingRunObserver*> observers;
    std::vector<IBeatClassificatorObserver*> classificationObservers;

    std::unique_ptr<TPacemakerRemovalFilter> removalFilter;
    std::unique_ptr<TSignal> ownSource;
    TSignal* source = nullptr;
    std::unique_ptr<TECGWaveletTransform> transform;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    std::unique_ptr<TQRSDetector> detector;
    std::unique_ptr<TBeatClusterizer> clusterizer;
};

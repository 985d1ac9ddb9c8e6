/*
 * Runs beat detection over a chosen range of a study and then classifies the beats found. start
 * builds the source, transform, detector and clusterizer; step advances detection and reports
 * progress until isDetecting turns false; finish records the span covered, classifies and tears
 * everything down. run does the three in turn. The built objects point at one another without
 * owning, so the order of building and the order in release matter, and a failure in start, finish
 * or run releases them before the exception goes on.
 */
#include "engine/detection/TProcessingRun.h"

#include <algorithm>
#include <utility>

#include "engine/detection/IProcessingRunObserver.h"
#include "engine/detection/TBeatClusterizer.h"
#include "engine/detection/TBeatPatternReader.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "engine/detection/TGeneratedSignal.h"
#include "engine/detection/TPacemakerRemovalFilter.h"
#include "engine/detection/TParallelQRSDetector.h"
#include "engine/detection/TResampledSignal.h"
#include "engine/detection/TWaveletQRSDetector.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Processors.h"

namespace {

constexpr int kDetectionRate = 250;
constexpr int kAllChannels = -1;

}  // namespace

TProcessingRun::TProcessingRun(THolterStudy& study, const TProcessingParameters& parameters,
                               RewriteGathering gatherRewrites)
    : study(study),
      parameters(parameters),
      gatherRewrites(std::move(gatherRewrites)),
      parallel(platform::usableProcessors() > 1) {
    if (study.signal == nullptr || study.beats == nullptr || study.classification == nullptr)
        throw EFormError("TProcessingRun : el estudio no tiene señal, latidos o clasificación");
}

TProcessingRun::~TProcessingRun() { release(); }

bool TProcessingRun::isPacemakerCapable(std::string_view recorderVersion) {
    return !recorderVersion.empty() && static_cast<unsigned char>(recorderVersion.front()) >= '3';
}

void TProcessingRun::start(const processing::Range& requested, processing::RangeMode mode) {
    release();
    cancelled = false;
    finished = false;
    percent = 0;
    try {
        build(requested);
    } catch (...) {
        release();
        throw;
    }
    // Set only once the build has succeeded; isDetecting and the progress gauge go by this
    // effective end, not by the requested one.
    range = {requested.start, processing::effectiveEnd(requested, mode, study.recordingHours(),
                                                       study.signal->getDuration())};
}

void TProcessingRun::build(const processing::Range& requested) {
    source = buildSource();
    transform = std::make_unique<TECGWaveletTransform>(source);
    buildDetector(source, requested);
    clusterizer = std::make_unique<TBeatClusterizer>(transform.get(), false);
    parameters.applyTo(*clusterizer);
    clusterizer->classification = study.classification;
    clusterizer->begin(study.beats, source, detector.get());
}

// A recording at another rate is resampled without taking spikes out; at
// 250 Hz a recorder that marks spikes has them replaced before detection.
TSignal* TProcessingRun::buildSource() {
    TSignal* recording = study.signal;
    if (recording->getSampleRate() != kDetectionRate) {
        ownSource = std::make_unique<TResampledSignal<signed char>>(recording, kDetectionRate);
        return ownSource.get();
    }
    const auto version = study.deviceProperties.find("version");
    // An unknown version counts as not marking spikes, and the recording is then read directly,
    // with ownSource left empty.
    if (version == study.deviceProperties.end() || !isPacemakerCapable(version->second))
        return recording;
    removalFilter = std::make_unique<TPacemakerRemovalFilter>(TSignal::kEightBitMarker);
    ownSource = std::make_unique<TGeneratedSignal<signed char, signed char>>(recording,
                                                                             removalFilter.get());
    return ownSource.get();
}

void TProcessingRun::buildDetector(TSignal* detectionSource, const processing::Range& requested) {
    // Both detectors give the same beats; the parallel one is chosen when more than one processor
    // is usable.
    if (parallel) {
        detector = std::make_unique<TParallelQRSDetector>(
            transform.get(), std::vector<int>{TBeatPatternReader::kPatternScale});
    } else {
        detector = std::make_unique<TWaveletQRSDetector>(transform.get());
    }
    detector->setBeatList(study.beats);
    // Spikes are searched in the study's own recording, at its own rate.
    if (study.signal->getPacemaker()) {
        pacemakerFinder =
            std::make_unique<TPacemakerFinder>(study.signal, TSignal::kEightBitMarker);
        detector->setPacemakerFinder(pacemakerFinder.get(), study.signal->getSampleRate());
    }
    detector->start(detectionSource, requested.start, requested.end, kAllChannels);
}

bool TProcessingRun::isDetecting() const {
    // A cancel ends the stepping only; finish still classifies the beats detected up to then.
    return isBuilt() && !finished && !cancelled && detector->getCurrentTime() < range.end;
}

void TProcessingRun::step() {
    if (!isDetecting()) return;
    detector->step();
    percent = processing::progressPercent(detector->getCurrentTime(), range);
    notifyProgress();
}

bool TProcessingRun::finish() {
    if (!isBuilt()) return false;
    // A cancelled run covered the recording up to where detection stopped.
    const double end = cancelled ? std::min(range.end, detector->getCurrentTime()) : range.end;
    // With an end of 3600 s and detection cancelled at 1200 s the span ends at 1200 s; the minimum
    // keeps a detector already past the end from stretching it.
    study.processedSpan = {range.start, end, study.signal->getDuration()};
    try {
        // The callback does the classifying, so gatherRewrites has to call it for the detector to
        // be finished and the beats classified.
        if (gatherRewrites)
            gatherRewrites(*study.beats, [this] { classify(); });
        else
            classify();
    } catch (...) {
        release();
        throw;
    }
    release();
    finished = true;
    return !cancelled;
}

void TProcessingRun::classify() {
    // The detector hands over its last records in finish, so this comes before the clusterizer's
    // end.
    detector->finish();
    // Observers are attached around end only, so they hear nothing of the detection phase.
    for (IBeatClassificatorObserver* observer : classificationObservers)
        clusterizer->addObserver(observer);
    clusterizer->end();
    for (IBeatClassificatorObserver* observer : classificationObservers)
        clusterizer->removeObserver(observer);
}

bool TProcessingRun::run(const processing::Range& requested, processing::RangeMode mode) {
    // start cleans up after its own failure and so stands outside the try; the catch covers the
    // detector and the progress observers.
    start(requested, mode);
    try {
        while (isDetecting()) step();
    } catch (...) {
        release();
        throw;
    }
    return finish();
}

double TProcessingRun::getCurrentTime() const {
    // Zero before a start and again after finish, which releases the detector, so the time has to
    // be read before finishing.
    return detector != nullptr ? detector->getCurrentTime() : 0.0;
}

int TProcessingRun::getBeatCount() const {
    return detector != nullptr ? detector->getBeatCount() : 0;
}

void TProcessingRun::addObserver(IProcessingRunObserver* observer) {
    observers.push_back(observer);
}

void TProcessingRun::removeObserver(IProcessingRunObserver* observer) {
    std::erase(observers, observer);
}

void TProcessingRun::addClassificationObserver(IBeatClassificatorObserver* observer) {
    classificationObservers.push_back(observer);
}

void TProcessingRun::removeClassificationObserver(IBeatClassificatorObserver* observer) {
    std::erase(classificationObservers, observer);
}

// Over a copy, so an observer may remove itself from inside its call.
void TProcessingRun::notifyProgress() {
    // An observer removed by another during this round is still called once more, so it must not
    // be destroyed there.
    const std::vector<IProcessingRunObserver*> current = observers;
    for (IProcessingRunObserver* observer : current) observer->detectionProgress(this, percent);
}

void TProcessingRun::release() {
    // Users go before what they use: the parallel detector's destructor still takes its hand-overs
    // off the transform, the transform reads the source, and ownSource may read through
    // removalFilter.
    clusterizer.reset();
    detector.reset();
    transform.reset();
    pacemakerFinder.reset();
    ownSource.reset();
    source = nullptr;
    removalFilter.reset();
}

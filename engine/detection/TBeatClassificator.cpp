/*
 * Drives a classification run around a subclass that does the actual sorting of beats. While
 * registered with the detector it routes each beat either to the subclass or to the deleted class;
 * ending the run saves the classification, unregisters and then labels the classes. Progress of
 * the labelling goes to the observers, whose list may change while they are being called.
 */
#include "engine/detection/TBeatClassificator.h"

#include <algorithm>

#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/TClassLabelling.h"
#include "engine/detection/TQRSDetector.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TSignal.h"
#include "platform/Errors.h"

namespace {

const char* const kNoClassification = "TBeatClassificator : no se determinó la clasificación";

}  // namespace

// end clears registered, so after a completed run the detector is not touched here and may already
// be gone.
TBeatClassificator::~TBeatClassificator() {
    if (registered && detector != nullptr) detector->removeObserver(this);
}

void TBeatClassificator::beatDetected(TQRSDetector* /*detector*/, const TBeat& beat) {
    if (beat.counted)
        classifyBeat(beat);
    else
        classification->getDeletedClass()->addBeat(beat.id);
}

// The check comes first, so a failed call stores no pointers and registers nothing. A null
// detector is allowed.
void TBeatClassificator::begin(TBeatList* list, TSignal* source, TQRSDetector* qrsDetector) {
    if (classification == nullptr) throw EFormError(kNoClassification);
    beatList = list;
    signal = source;
    detector = qrsDetector;
    if (detector != nullptr) {
        detector->addObserver(this);
        registered = true;
    }
}

void TBeatClassificator::end() {
    if (classification == nullptr) throw EFormError(kNoClassification);
    // If this throws, registered stays true and the destructor still unregisters.
    classification->save();
    if (registered && detector != nullptr) detector->removeObserver(this);
    registered = false;
    labelClasses();
}

void TBeatClassificator::setTypeDisabled(int type, bool disabled) {
    if (type >= 0 && type < TLabellingParameters::kTypeCount)
        parameters.disabledTypes[static_cast<std::size_t>(type)] = disabled;
}

void TBeatClassificator::addObserver(IBeatClassificatorObserver* observer) {
    observers.push_back(observer);
}

// Erasing during a notification would shift later entries under the running loop and make it skip
// an observer.
void TBeatClassificator::removeObserver(IBeatClassificatorObserver* observer) {
    if (notifyDepth > 0) {
        // Blank the entries so the running notification skips them.
        std::replace(observers.begin(), observers.end(), observer,
                     static_cast<IBeatClassificatorObserver*>(nullptr));
        observersRemoved = true;
        return;
    }
    std::erase(observers, observer);
}

void TBeatClassificator::notifyProgress(const char* stage, double percent) {
    ++notifyDepth;
    // Indexing with a fresh size on each pass stays valid when an observer adds another from
    // inside the call; the added one is told too.
    for (std::size_t i = 0; i < observers.size(); ++i) {
        if (observers[i] != nullptr) observers[i]->classificationProgress(this, stage, percent);
    }
    // Notifications can nest, so only the outermost one removes the blanked entries.
    if (--notifyDepth == 0 && observersRemoved) {
        std::erase(observers, nullptr);
        observersRemoved = false;
    }
}

void TBeatClassificator::labelClasses() {
    const int channels = signal != nullptr ? signal->getChannelCount() : 0;
    TClassLabelling labelling(*classification, beatList, channels, parameters,
                              [this](double percent) { notifyProgress("labeling", percent); });
    labelling.run();
}

int TBeatClassificator::classifySingleBeat(const TBeat& beat) const {
    // Without a beat list there is no rhythm to compare with, so the beat stays indeterminate.
    if (beatList == nullptr) return TBeatClassification::INDETERMINATE;
    const int channels = signal != nullptr ? signal->getChannelCount() : 0;
    return TClassLabelling::singleBeatType(beat, *beatList, channels);
}

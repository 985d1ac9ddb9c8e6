#pragma once

class THolterStudy;

// Told synchronously, on the UI thread, of changes of a study. Register with
// THolterStudy::addObserver and remove with removeObserver before the
// observer dies.
class IHolterStudyObserver {
public:
    virtual ~IHolterStudyObserver() = default;
    // Beats, RR values or classes of the study changed.
    virtual void beatsChanged(THolterStudy* study) = 0;
    // An analysis run finished and the results changed.
    virtual void resultsChanged(THolterStudy* study) = 0;
};

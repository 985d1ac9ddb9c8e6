#pragma once

class TBeatClassificator;

// Told of the progress of the final stages of a classification run, by stage
// name ("merge", "classes", "labeling") and percent (0 to 100), synchronously
// on the thread that calls the classificator's end. An observer may remove
// itself from inside the call. Not owned by the classificator.
class IBeatClassificatorObserver {
public:
    virtual void classificationProgress(TBeatClassificator* classificator, const char* stage,
                                        double percent) = 0;

protected:
    ~IBeatClassificatorObserver() = default;
};

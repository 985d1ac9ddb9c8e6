#pragma once

#include "model/IHolterStudyObserver.h"

class TFrameArrhythmia;

// The arrhythmia page's study observer: every analysis run rebuilds the
// page's tree and list; beat edits alone leave the page as it is (its counts
// are those of the last run). Owned by the page, which removes it from the
// study before either goes away.
class TFrameArrhythmiaHolterStudyObserver : public IHolterStudyObserver {
public:
    explicit TFrameArrhythmiaHolterStudyObserver(TFrameArrhythmia* frame) : frame(frame) {}

    void beatsChanged(THolterStudy*) override {}
    void resultsChanged(THolterStudy*) override;

private:
    TFrameArrhythmia* frame;
};

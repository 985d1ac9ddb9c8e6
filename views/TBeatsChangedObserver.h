#pragma once

#include <functional>

#include "model/IHolterStudyObserver.h"

// A page's study observer that redraws on beat, class and RR edits and
// ignores analysis runs. The page owns it and removes it from the study
// before either goes away.
class TBeatsChangedObserver : public IHolterStudyObserver {
public:
    explicit TBeatsChangedObserver(std::function<void()> redraw) : redraw(std::move(redraw)) {}

    void beatsChanged(THolterStudy*) override { redraw(); }
    void resultsChanged(THolterStudy*) override {}

private:
    std::function<void()> redraw;
};

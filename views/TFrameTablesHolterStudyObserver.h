#pragma once

#include <functional>

#include "model/IHolterStudyObserver.h"

// The hourly tables page's study observer: refills the tables after each
// analysis run and ignores beat edits (the tables show results, which change
// only when the analyses run again). The page owns it and removes it from
// the study before either goes away.
class TFrameTablesHolterStudyObserver : public IHolterStudyObserver {
public:
    explicit TFrameTablesHolterStudyObserver(std::function<void()> refill)
        : refill(std::move(refill)) {}

    void beatsChanged(THolterStudy*) override {}
    void resultsChanged(THolterStudy*) override { refill(); }

private:
    std::function<void()> refill;
};

#pragma once

#include "components/RecordedSpan.h"
#include "platform/numbers/NumberText.h"

// The walk of a trace drawn sample to sample, point k lying k steps (summed
// one by one, so positions match those of a walk from point 0) after the
// trace's start: move(x, k) for the first recorded point, then
// line(previousX, x, k) for each next recorded one. Nothing when the span is
// empty: a trace starts at the recording's first sample and stops at its last.
template <class Move, class Line>
void walkRecordedTrace(RecordedSpan held, double step, Move move, Line line) {
    if (held.empty()) return;
    double x = 0.0;
    for (int k = 0; k < held.from; ++k) x += step;
    move(platform::truncToInt(x), held.from);
    for (int k = held.from + 1; k < held.to; ++k) {
        const int previous = platform::truncToInt(x);
        x += step;
        line(previous, platform::truncToInt(x), k);
    }
}

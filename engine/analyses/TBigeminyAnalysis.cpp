#include "engine/analyses/TBigeminyAnalysis.h"

namespace {

// Columns N, V, other. State k stands for the sequence
// none, N, N V, N V N, N V N V, N V N V N, N V N V N V.
const TPatternAnalysis::Rules bigeminyRules{
    {{{1, 0, 0}}, {{1, 2, 0}}, {{3, 0, 0}}, {{1, 4, 0}}, {{5, 0, 0}}, {{1, 6, 0}}, {{5, 0, 0}}},
    {{{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{true, false, true}},
     {{false, true, true}}},
    1,
    1.0,
    5,
};

}  // namespace

TBigeminyAnalysis::TBigeminyAnalysis() : TPatternAnalysis("BIGEMINY", bigeminyRules) {}

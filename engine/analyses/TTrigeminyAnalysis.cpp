#include "engine/analyses/TTrigeminyAnalysis.h"

namespace {

// Columns N, V, other. State k stands for the sequence none, N, N N, N N V,
// N N V N, N N V N N, N N V N N V, N N V N N V N, N N V N N V N N,
// N N V N N V N N V.
const TPatternAnalysis::Rules trigeminyRules{
    {{{1, 0, 0}},
     {{2, 0, 0}},
     {{2, 3, 0}},
     {{4, 0, 0}},
     {{5, 0, 0}},
     {{2, 6, 0}},
     {{7, 0, 0}},
     {{8, 0, 0}},
     {{2, 9, 0}},
     {{7, 0, 0}}},
    {{{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, false, false}},
     {{false, true, true}},
     {{true, false, true}},
     {{false, true, true}}},
    2,
    2.0,
    7,
};

}  // namespace

TTrigeminyAnalysis::TTrigeminyAnalysis() : TPatternAnalysis("TRIGEMINY", trigeminyRules) {}

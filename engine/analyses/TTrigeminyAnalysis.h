#pragma once

#include "engine/analyses/TPatternAnalysis.h"

// "TRIGEMINY": two normal beats then a ventricular one (N N V N N V N ...),
// established after N N V N N V N. The episode starts two beat durations
// before its first V and is recorded when the pattern breaks.
class TTrigeminyAnalysis : public TPatternAnalysis {
public:
    TTrigeminyAnalysis();
};

#pragma once

#include "engine/analyses/TPatternAnalysis.h"

// "BIGEMINY": normal and ventricular beats alternating (N V N V N ...),
// established after N V N V N. The episode starts at its first V (time minus
// duration) and is recorded when the alternation breaks.
class TBigeminyAnalysis : public TPatternAnalysis {
public:
    TBigeminyAnalysis();
};
